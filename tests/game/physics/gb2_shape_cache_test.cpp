/*
 * Checks how a cache of Box2D fixture templates is filled from property-list shape files, and how
 * those templates reach bodies. A test typically builds XML from small helpers, writes it to a
 * file and loads it; it then walks the body's template list, matches captured log lines, or
 * attaches the templates to a real b2World. Bad input is checked from two sides: the loader must
 * refuse or default it and say where it was, and Box2D must then take what is left without an
 * assert. Pixel coordinates in the files become metres through the file's ratio, so expected
 * values are mostly pixels divided by 32.
 */
#include "physics/gb2_shape_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/assert.h"
#include "shape_file_fixtures.h"

namespace {

using gbox2d::GB2ShapeCache;
using namespace shape_fixtures;

// GoogleTest makes a new object for each TEST_F, so a test starts with an empty cache and an empty
// log. Tests that demand a log without lines rely on this.
class ShapeCacheTest : public ::testing::Test {
  protected:
    // Writes the XML, loads it and checks the loader's verdict against expectAccepted. The
    // returned path lets a test look for log lines that name this very file.
    std::string load(const std::string& name, const std::string& xml, bool expectAccepted = true) {
        const std::string path = writeTestFile(name, xml);
        EXPECT_EQ(cache.addShapesWithFile(path), expectAccepted) << name;
        return path;
    }

    // Returns the polygon's vertices sorted by x, then y. Box2D builds its own hull and starts it
    // at the rightmost point, so the stored order differs from the file's and can't be compared
    // directly.
    static std::vector<b2Vec2> vertices(const GB2ShapeCache::FixtureDef& f) {
        EXPECT_EQ(f.shape->GetType(), b2Shape::e_polygon);
        const auto& polygon = static_cast<const b2PolygonShape&>(*f.shape);
        std::vector<b2Vec2> points(polygon.m_vertices, polygon.m_vertices + polygon.m_count);
        std::sort(points.begin(), points.end(),
                  [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        return points;
    }

    // Sorts the expected points the same way as vertices() does, so callers may list them in
    // outline order. The check is on the set of points, not on winding or starting point.
    static void expectVertices(const GB2ShapeCache::FixtureDef& f, std::vector<b2Vec2> expected) {
        std::sort(expected.begin(), expected.end(),
                  [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        const std::vector<b2Vec2> actual = vertices(f);
        // A size mismatch ends this helper at once, which keeps the loop from indexing past the
        // shorter list. It doesn't end the calling test.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5) << i;
            EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5) << i;
        }
    }

    // Follows the next links from the body's first template and returns borrowed pointers in list
    // order. An unknown body gives an empty list, so callers check the size before they index. The
    // pointers must not be used after the body is replaced or the cache is reset.
    std::vector<const GB2ShapeCache::FixtureDef*> templates(const std::string& body) const {
        std::vector<const GB2ShapeCache::FixtureDef*> list;
        const GB2ShapeCache::BodyDef* def = cache.bodyDef(body);
        if (def == nullptr) return list;
        for (const auto* f = def->fixtures.get(); f != nullptr; f = f->next.get()) list.push_back(f);
        return list;
    }

    // Declared before the cache, so it is constructed first and destroyed last.
    LogLines log;
    GB2ShapeCache cache;
};

TEST_F(ShapeCacheTest, EachPolygonBecomesATemplateWithTheFixturesParameters) {
    const std::string fixture =
        "<dict><key>filter_categoryBits</key><integer>2</integer>"
        "<key>filter_maskBits</key><integer>4</integer>"
        "<key>filter_groupIndex</key><integer>-1</integer>"
        "<key>friction</key><real>0.3</real><key>density</key><real>2.5</real>"
        "<key>restitution</key><real>0.4</real><key>isSensor</key><integer>1</integer>"
        "<key>id</key><string>7</string><key>fixture_type</key><string>POLYGON</string>" +
        polygonsXml({SQUARE_32, {{64, 0}, {128, 0}, {96, 64}}}) + "</dict>";
    // One fixture with two polygons must give two templates. At 32 px/m the triangle {64, 0},
    // {128, 0}, {96, 64} becomes {2, 0}, {4, 0}, {3, 2} in metres.
    load("two_polygons.plist", shapeFileXml(bodyXml("bat", fixture)));

    const auto list = templates("bat");
    ASSERT_EQ(list.size(), 2u);
    expectVertices(*list[0], {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    expectVertices(*list[1], {{2, 0}, {4, 0}, {3, 2}});
    for (const auto* f : list) {
        // CreateFixture reads the shape through this raw pointer, so it has to point at the shape
        // the same template holds.
        EXPECT_EQ(f->fixture.shape, f->shape.get());
        EXPECT_FLOAT_EQ(f->fixture.friction, 0.3f);
        EXPECT_FLOAT_EQ(f->fixture.density, 2.5f);
        EXPECT_FLOAT_EQ(f->fixture.restitution, 0.4f);
        EXPECT_TRUE(f->fixture.isSensor);
        EXPECT_EQ(f->fixture.filter.categoryBits, 2);
        EXPECT_EQ(f->fixture.filter.maskBits, 4);
        EXPECT_EQ(f->fixture.filter.groupIndex, -1);
        EXPECT_EQ(f->callbackData, 7);
    }
    EXPECT_FLOAT_EQ(cache.ptmRatio(), 32.0f);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Builds a circle fixture. The radius comes with its own element, such as <real>10</real>, so that
// a test can also pass a string where a number belongs.
std::string circleFixture(const std::string& radius, const std::string& position, double density = 1.0) {
    std::string xml =
        fixtureXml("<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict><key>radius</key>" +
                   radius + "<key>position</key><string>" + position + "</string></dict>");
    // fixtureXml writes a density of 1, and this text is searched for and swapped for the wanted
    // one. It must match that output exactly: if it isn't found, replace throws std::out_of_range.
    const std::string one = "<key>density</key><real>1</real>";
    char text[32];
    // %g keeps very large and very small densities as exponents. std::to_string would print 1e-44
    // as 0.000000, and the case would then test a density of zero.
    std::snprintf(text, sizeof text, "%g", density);
    return xml.replace(xml.find(one), one.size(), std::string("<key>density</key><real>") + text + "</real>");
}

TEST_F(ShapeCacheTest, CircleCentreIsDividedByTheRatioAndItsRadiusTakenAsWritten) {
    // At 32 px/m the position {32, 64} becomes the centre {1, 2}, while the radius of 10 stays 10
    // m. The two values follow different rules, so a change to one must not touch the other.
    load("circle.plist", shapeFileXml(bodyXml("ball", circleFixture("<real>10</real>", "{32, 64}"))));

    const auto list = templates("ball");
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0]->shape->GetType(), b2Shape::e_circle);
    const auto& shape = static_cast<const b2CircleShape&>(*list[0]->shape);
    EXPECT_FLOAT_EQ(shape.m_p.x, 1.0f);
    EXPECT_FLOAT_EQ(shape.m_p.y, 2.0f);
    EXPECT_FLOAT_EQ(shape.m_radius, 10.0f);
}

// Each of these circles would reach Box2D's mass computation with an infinite, NaN or zero mass or
// inertia and abort the process when attached to a moving body; the loader must refuse them.
TEST_F(ShapeCacheTest, CirclesWhoseMassAFloatCannotHoldAreRejected) {
    struct Case {
        std::string name;
        std::string radius;
        std::string position;
        double density;
        std::string reason;
    };
    // Mass is density * pi * r^2 and inertia is mass * (r^2 / 2 + d^2), with d the distance from
    // the body's origin. For "heavy" the mass is about 3e36, which a float holds, but the inertia
    // of about 1.6e42 is not. For "far_speck" the centre lies 320000 / 32 = 10000 m away, so r^2 /
    // 2 = 5e-7 is lost next to d^2 = 1e8.
    const std::vector<Case> cases = {
        {"zero", "<real>0</real>", "{0, 0}", 1.0, "radius must be above 0"},
        {"negative", "<real>-2</real>", "{0, 0}", 1.0, "radius must be above 0"},
        {"not_a_number", "<string>nan</string>", "{0, 0}", 1.0, "CIRCLE needs"},
        {"infinite", "<string>inf</string>", "{0, 0}", 1.0, "CIRCLE needs"},
        {"huge", "<real>1e21</real>", "{0, 0}", 1.0, "at most 10000 m"},
        {"far", "<real>1</real>", "{1e9, 0}", 1.0, "centre"},
        {"heavy", "<real>1000</real>", "{0, 0}", 1.0e30, "beyond a float"},
        {"speck", "<real>1e-30</real>", "{0, 0}", 1.0, "not a positive float"},
        {"weightless", "<real>0.01</real>", "{0, 0}", 1.0e-44, "rounds to 0"},
        {"far_speck", "<real>0.001</real>", "{320000, 0}", 1.0, "too small for its distance"},
    };
    // Fixture 0 is the one good circle. It shifts the cases by one, so cases[i] is fixture i + 1
    // in the log.
    std::string fixtures = circleFixture("<real>0.25</real>", "{0, 0}");
    for (const Case& c : cases) fixtures += circleFixture(c.radius, c.position, c.density);
    // A polygon can be too heavy the same way.
    fixtures += polygonFixture({{{0, 0}, {320000, 0}, {320000, 320000}, {0, 320000}}});
    // Changes the last density in the text, which belongs to the polygon just appended; 14 is the
    // length of <real>1</real>. A square of 10000 m by 10000 m at 1e25 weighs 1e33, which still
    // fits a float, but its inertia of roughly 7e40 does not.
    fixtures.replace(fixtures.rfind("<real>1</real>"), 14, "<real>1e25</real>");
    const std::string path = load("bad_circles.plist", shapeFileXml(bodyXml("ball", fixtures)));

    for (size_t i = 0; i < cases.size(); ++i) {
        // "fixture 1" is also the beginning of "fixture 10" and "fixture 11", so the reason is
        // needed to tell the lines apart. A new case far down the table with the same reason as an
        // early one would upset the count.
        EXPECT_EQ(log.count({path, "\"ball\"", "fixture " + std::to_string(i + 1), cases[i].reason}), 1)
            << cases[i].name;
    }
    EXPECT_EQ(log.count({path, "fixture " + std::to_string(cases.size() + 1), "polygon 0", "beyond a float"}),
              1);
    ASSERT_EQ(templates("ball").size(), 1u);

    b2World world(b2Vec2(0, -10));
    b2BodyDef bodyDef;
    // The ground is static and carries the same circle at the same place. The ball therefore
    // overlaps it from the first step, and the solver has to work with the ball's mass and
    // inertia.
    b2Body* ground = world.CreateBody(&bodyDef);
    cache.addFixturesToBody(ground, "ball");
    bodyDef.type = b2_dynamicBody;
    b2Body* ball = world.CreateBody(&bodyDef);
    cache.addFixturesToBody(ball, "ball");
    // Density 1 and radius 0.25 give pi * 0.0625. Any rejected circle that slipped through would
    // change this sum.
    EXPECT_NEAR(ball->GetMass(), b2_pi * 0.0625f, 1e-6);
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60.0f, 8, 1);
}

TEST_F(ShapeCacheTest, EachFileIsConvertedWithItsOwnRatioAndTheLastRatioStays) {
    // The same pixel square is loaded at two ratios: 32 px is 1 m in the first file and 0.5 m in
    // the second. Loading the second must not rescale the templates already made from the first.
    load("ratio32.plist", shapeFileXml(bodyXml("a", polygonFixture({SQUARE_32})), "<real>32</real>"));
    load("ratio64.plist", shapeFileXml(bodyXml("b", polygonFixture({SQUARE_32})), "<integer>64</integer>"));

    EXPECT_FLOAT_EQ(cache.ptmRatio(), 64.0f);
    expectVertices(*templates("a").at(0), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    expectVertices(*templates("b").at(0), {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}});
}

TEST_F(ShapeCacheTest, IdBecomesCallbackData) {
    struct Case {
        std::string id;
        int callbackData;
        bool logged;
    };
    // The whole text has to be an integer, with spaces around it allowed. "x7" and "1.5" give 0
    // and a log line, while an empty id gives 0 silently. A bad id does not cost the fixture its
    // template.
    const std::vector<Case> cases = {
        {"", 0, false},      {"7", 7, false}, {"-3", -3, false},
        {" 12 ", 12, false}, {"x7", 0, true}, {"1.5", 0, true},
    };
    std::string fixtures;
    for (const Case& c : cases) fixtures += polygonFixture({SQUARE_32}, 0.2, c.id);
    const std::string path = load("ids.plist", shapeFileXml(bodyXml("ids", fixtures)));

    const auto list = templates("ids");
    ASSERT_EQ(list.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(list[i]->callbackData, cases[i].callbackData) << "id \"" << cases[i].id << "\"";
        EXPECT_EQ(log.count({path, "\"ids\"", "fixture " + std::to_string(i), "\"id\""}),
                  cases[i].logged ? 1 : 0)
            << "id \"" << cases[i].id << "\"";
    }
}

// Each of these would make b2PolygonShape::Set abort the process; the loader must refuse them, name where
// they are, and still load the good polygons around them.
TEST_F(ShapeCacheTest, PolygonsBox2DWouldAbortOnAreRejectedAndTheRestLoads) {
    // The points are in pixels: the side of 0.2 px is 0.00625 m at 32 px/m, above the weld
    // distance, so this square is refused for its inertia and not for its points being close.
    const Polygon SPECK = {{320, 320}, {320.2, 320}, {320.2, 320.2}, {320, 320.2}};
    struct Case {
        std::string name;
        Polygon points;
        std::string reason;
    };
    Polygon ninePoints;
    for (int i = 0; i < 9; ++i) {
        // Nine points evenly spread on a circle of 32 px, which is 1 m. The outline is convex and
        // well spaced, so its count is the one thing wrong: Box2D takes at most 8 vertices.
        ninePoints.emplace_back(64 + 32 * std::cos(i * 2 * M_PI / 9), 64 + 32 * std::sin(i * 2 * M_PI / 9));
    }
    // The sliver measures 0.1 m by 0.000001 m, an area of 5e-8, which is below the float epsilon
    // of about 1.2e-7 that Box2D compares an area with. In the welded case the close pair is {32,
    // 0} and {32.05, 0}.
    const std::vector<Case> cases = {
        {"nine", ninePoints, "9 points"},
        {"two", {{0, 0}, {32, 0}}, "2 points"},
        {"empty", {}, "0 points"},
        {"collinear", {{0, 0}, {16, 16}, {32, 32}, {48, 48}}, "collinear"},
        // 0.05 px apart at 32 px/m is 0.0016 m, below Box2D's weld distance of 0.0025 m.
        {"welded", {{0, 0}, {32, 0}, {32.05, 0}, {0, 32}}, "closer than 0.0025 m"},
        {"nearly_collinear", {{0, 0}, {64, 0}, {128, 0.000001}}, "collinear"},
        // A 0.1 m long triangle 1 micrometre high: a real turn, but an area Box2D calls zero.
        {"sliver", {{0, 0}, {3.2, 0}, {1.6, 0.000032}}, "near zero"},
        {"huge", {{0, 0}, {1e9, 0}, {0, 32}}, "finite"},
        // A 6 mm square 14 m from the origin: its own inertia vanishes in float next to m * d^2, so a
        // moving body made of it fails Box2D's positive-inertia assert.
        {"speck", SPECK, "too small for its distance"},
    };
    // A good fixture goes first, so cases[i] is fixture i + 1. The fixtures after it put the bad
    // polygon at index 0 and a good square at index 1, which shows that a refusal drops one
    // polygon and not the fixture around it.
    std::string fixtures = polygonFixture({SQUARE_32}, 0.1);
    for (const Case& c : cases) fixtures += polygonFixture({c.points, SQUARE_32}, 0.5);
    const std::string path =
        load("bad_polygons.plist",
             shapeFileXml(bodyXml("bat", fixtures) + bodyXml("other", polygonFixture({SQUARE_32})) +
                          bodyXml("speck", polygonFixture({SPECK}))));

    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(
            log.count({path, "\"bat\"", "fixture " + std::to_string(i + 1), "polygon 0", cases[i].reason}), 1)
            << cases[i].name;
    }
    // The good square of each fixture survives next to the rejected polygon, as does the other body.
    EXPECT_EQ(templates("bat").size(), 1 + cases.size());
    EXPECT_EQ(templates("other").size(), 1u);

    b2World world(b2Vec2(0, -10));
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&bodyDef);
    // Attaching to a dynamic body makes Box2D compute mass and inertia for what was accepted, so
    // anything it can't take would abort here.
    cache.addFixturesToBody(body, "bat");
    int count = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) ++count;
    EXPECT_EQ(count, static_cast<int>(1 + cases.size()));
    b2Body* speck = world.CreateBody(&bodyDef);
    // The body "speck" is known to the cache but its only polygon was refused, so there is nothing
    // to attach and the call leaves the body without fixtures.
    cache.addFixturesToBody(speck, "speck");
    EXPECT_EQ(speck->GetFixtureList(), nullptr);
    world.Step(1.0f / 60.0f, 8, 1);
}

// Random outlines at every scale, many of them nearly degenerate: whatever the loader accepts, Box2D must
// take without an assert (which would end the test program).
TEST_F(ShapeCacheTest, RandomOutlinesNeverReachBox2DsAsserts) {
    // The seed is fixed, so a run can be repeated. The standard fixes the output of mt19937 but
    // not of uniform_real_distribution, so another standard library may draw other outlines; the
    // bounds on the accepted count are wide for that reason.
    std::mt19937 random(20261223);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // Sizes in pixels at 32 px/m. They go from far below the weld distance, over 0.08 px, which is
    // exactly 0.0025 m, up to 1e5 px, about 3 km. The loop takes them in turn, so each gets over
    // 200 outlines.
    const double scales[] = {0.01, 0.08, 0.2, 1.0, 32.0, 1000.0, 1.0e5};
    std::string fixtures;
    for (int n = 0; n < 1500; ++n) {
        const double scale = scales[n % std::size(scales)];
        // Gives 3 to 8 points, the range Box2D accepts. Refusals here thus come from the geometry
        // and not from the count.
        const int count = 3 + static_cast<int>(random() % 6);
        Polygon outline;
        for (int i = 0; i < count; ++i) {
            const int kind = static_cast<int>(random() % 4);
            if (kind == 1 && !outline.empty()) {  // near an earlier point
                const auto& [x, y] = outline[random() % outline.size()];
                // x and y refer to an element of the vector that is about to grow. Both sums are
                // computed before emplace_back runs, so a reallocation can't spoil them.
                outline.emplace_back(x + unit(random) * 0.1, y + unit(random) * 0.1);
            } else if (kind == 2 && outline.size() >= 2) {  // near the line through two earlier points
                // t runs from -3 to 3, so the point may lie between the two earlier points or well
                // outside them. Only x is nudged off the line, by at most 1e-4 px, which gives
                // nearly collinear runs.
                const double t = unit(random) * 3.0;
                const auto& [x0, y0] = outline[0];
                const auto& [x1, y1] = outline[1];
                outline.emplace_back(x0 + t * (x1 - x0) + unit(random) * 1e-4, y0 + t * (y1 - y0));
            } else {
                // Also taken when kinds 1 and 2 have too few earlier points to work with, so an
                // outline always begins with a freely drawn point.
                outline.emplace_back(unit(random) * scale, unit(random) * scale);
            }
        }
        fixtures += polygonFixture({outline});
    }
    load("random.plist", shapeFileXml(bodyXml("random", fixtures)));
    const auto accepted = templates("random");
    // Keeps the test from passing for the wrong reason: a loader that refused nearly everything
    // would leave Box2D nothing to judge, and one that refused nothing would mean the degenerate
    // outlines were not noticed.
    EXPECT_GT(accepted.size(), 300u);
    EXPECT_LT(accepted.size(), 1500u);

    b2World world(b2Vec2(0, -10));
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&bodyDef);
    cache.addFixturesToBody(body, "random");
    EXPECT_GT(body->GetMass(), 0.0f);
    for (const auto* f : accepted) {
        const auto& shape = static_cast<const b2PolygonShape&>(*f->shape);
        EXPECT_GE(shape.m_count, 3);
        b2MassData mass;
        // Box2D checks the area inside this call. Asking shape by shape matters because the body's
        // total mass would hide a single shape with none.
        shape.ComputeMass(&mass, 1.0f);
        EXPECT_GT(mass.mass, 0.0f);
    }
}

TEST_F(ShapeCacheTest, PolygonsAtTheLimitsLoad) {
    // Eight points is the most Box2D takes, so this is the largest outline that has to load
    // without losing a vertex.
    Polygon octagon;
    for (int i = 0; i < 8; ++i) {
        octagon.emplace_back(64 + 32 * std::cos(i * M_PI / 4), 64 + 32 * std::sin(i * M_PI / 4));
    }
    // 0.14 px apart is 0.0044 m at 32 px/m: outside the weld distance.
    const Polygon closeButApart = {{0, 0}, {32, 0}, {32.1, 0.1}, {0, 32}};
    // {32, 8} dents the outline inwards. The hull drops it and leaves the square of 64 px, 2 m on
    // a side.
    const Polygon concave = {{0, 0}, {64, 0}, {32, 8}, {64, 64}, {0, 64}};
    const Polygon collinearEdge = {{0, 0}, {16, 0}, {32, 0}, {32, 32}, {0, 32}};
    const std::string path = load(
        "limits.plist",
        shapeFileXml(bodyXml("limits", polygonFixture({octagon}) + polygonFixture({closeButApart}) +
                                           polygonFixture({concave}) + polygonFixture({collinearEdge}))));

    const auto list = templates("limits");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(vertices(*list[0]).size(), 8u);
    EXPECT_EQ(vertices(*list[1]).size(), 4u);
    // A concave outline becomes its hull, as Box2D would make it; the loader says so.
    expectVertices(*list[2], {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    EXPECT_EQ(log.count({path, "\"limits\"", "fixture 2", "not convex"}), 1);
    // A point on an edge adds nothing to the shape.
    expectVertices(*list[3], {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The middle point {16, 0} is dropped without a word, unlike the dent above, because leaving
    // it out does not change the outline.
    EXPECT_EQ(log.count({"fixture 3"}), 0);
}

TEST_F(ShapeCacheTest, MissingAndBadKeysAreLoggedAndSkippedOrDefaulted) {
    // The same valid polygon is reused in the fixtures below, so where one is refused the key
    // under test is to blame and not the geometry.
    const std::string square = polygonsXml({SQUARE_32});
    const std::string bodies =
        // fixture 0: only the type and the polygons: Box2D's defaults.
        bodyXml("bare", "<dict><key>fixture_type</key><string>POLYGON</string>" + square + "</dict>") +
        bodyXml(
            "broken",
            // 0: no type, 1: unknown type, 2: polygon without polygons, 3: circle without circle,
            // 4: not a dictionary, 5: a point that is not a point, 6: a good one with out-of-range values.
            "<dict>" + square +
                "</dict>"
                "<dict><key>fixture_type</key><string>EDGE</string>" +
                square +
                "</dict>"
                "<dict><key>fixture_type</key><string>POLYGON</string></dict>"
                "<dict><key>fixture_type</key><string>CIRCLE</string></dict>"
                "<string>fixture</string>"
                "<dict><key>fixture_type</key><string>POLYGON</string><key>polygons</key><array><array>"
                "<string>{0, 0}</string><string>32, 0</string><string>{0, 32}</string></array></array></dict>"
                "<dict><key>fixture_type</key><string>POLYGON</string>" +
                square +
                "<key>filter_categoryBits</key><integer>70000</integer>"
                "<key>filter_groupIndex</key><integer>-40000</integer>"
                "<key>friction</key><real>-1</real><key>density</key><string>heavy</string></dict>") +
        "<key>no_fixtures</key><dict><key>anchorpoint</key><string>{0.5, 0.5}</string></dict>"
        "<key>no_anchor</key><dict><key>fixtures</key><array>" +
        polygonFixture({SQUARE_32}) +
        "</array></dict>"
        "<key>not_a_body</key><string>body</string>";
    const std::string path = load("missing.plist", shapeFileXml(bodies));

    const b2FixtureDef defaults;
    const auto bare = templates("bare");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_FLOAT_EQ(bare[0]->fixture.friction, defaults.friction);
    EXPECT_FLOAT_EQ(bare[0]->fixture.density, defaults.density);
    EXPECT_FLOAT_EQ(bare[0]->fixture.restitution, defaults.restitution);
    EXPECT_EQ(bare[0]->fixture.isSensor, defaults.isSensor);
    EXPECT_EQ(bare[0]->fixture.filter.categoryBits, defaults.filter.categoryBits);
    EXPECT_EQ(bare[0]->fixture.filter.maskBits, defaults.filter.maskBits);
    EXPECT_EQ(bare[0]->callbackData, 0);
    // The missing keys are named together in one line, so a bare fixture does not fill the log
    // with a line per key.
    EXPECT_EQ(log.count({path, "\"bare\"", "fixture 0", "\"friction\"", "\"filter_maskBits\"", "defaults"}),
              1);

    // Of the seven fixtures only number 6 gives a template; its bad values fall back to the
    // defaults one by one.
    const auto broken = templates("broken");
    ASSERT_EQ(broken.size(), 1u);
    // The filter fields are 16 bits wide. Cut down to size, 70000 would quietly become 4464 and
    // -40000 would become 25536, so values out of range must be refused instead.
    EXPECT_EQ(broken[0]->fixture.filter.categoryBits, defaults.filter.categoryBits);
    EXPECT_EQ(broken[0]->fixture.filter.groupIndex, defaults.filter.groupIndex);
    EXPECT_FLOAT_EQ(broken[0]->fixture.friction, defaults.friction);
    EXPECT_FLOAT_EQ(broken[0]->fixture.density, defaults.density);
    const std::vector<std::string> brokenLines = {"fixture 0: Unknown fixtureType",
                                                  "fixture 1: Unknown fixtureType \"EDGE\"",
                                                  "fixture 2: POLYGON without",
                                                  "fixture 3: CIRCLE needs",
                                                  "fixture 4: is not a dictionary",
                                                  "fixture 5: polygon 0 point 1",
                                                  "fixture 6: \"filter_categoryBits\"",
                                                  "fixture 6: \"filter_groupIndex\"",
                                                  "fixture 6: \"friction\"",
                                                  "fixture 6: \"density\""};
    for (const std::string& line : brokenLines) EXPECT_EQ(log.count({path, "\"broken\"", line}), 1) << line;

    // A body without fixtures is still recorded and can be looked up, whereas an entry that is not
    // a dictionary leaves no body behind.
    ASSERT_NE(cache.bodyDef("no_fixtures"), nullptr);
    EXPECT_EQ(cache.bodyDef("no_fixtures")->fixtureCount(), 0);
    EXPECT_EQ(log.count({path, "\"no_fixtures\"", "no \"fixtures\""}), 1);
    EXPECT_EQ(templates("no_anchor").size(), 1u);
    EXPECT_EQ(cache.anchorPointForShape("no_anchor").x, 0.0f);
    EXPECT_EQ(log.count({path, "\"no_anchor\"", "no \"anchorpoint\""}), 1);
    EXPECT_EQ(cache.bodyDef("not_a_body"), nullptr);
    EXPECT_EQ(log.count({path, "\"not_a_body\"", "skipped"}), 1);
}

TEST_F(ShapeCacheTest, FilesThatCannotBeUsedAddNothing) {
    const std::string good = bodyXml("bat", polygonFixture({SQUARE_32}));
    // Loaded first, with a ratio unlike the others, so that the checks at the end can tell whether
    // a refused file touched the bodies or the ratio.
    load("first.plist", shapeFileXml(bodyXml("first", polygonFixture({SQUARE_32})), "<real>16</real>"));
    struct Case {
        std::string name;
        std::string xml;
        std::string message;
    };
    // The ratio and metadata cases carry a valid body, so the file is refused for the header
    // alone. 1e-50 is above zero as a double but becomes 0 as a float, and dividing by that would
    // give infinite coordinates.
    const std::vector<Case> cases = {
        {"ratio_zero.plist", shapeFileXml(good, "<real>0</real>"), "ptm_ratio"},
        {"ratio_negative.plist", shapeFileXml(good, "<integer>-32</integer>"), "ptm_ratio"},
        {"ratio_text.plist", shapeFileXml(good, "<string>many</string>"), "ptm_ratio"},
        {"ratio_underflow.plist", shapeFileXml(good, "<real>1e-50</real>"), "ptm_ratio"},
        {"no_metadata.plist",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>bodies</key><dict>" + good +
             "</dict></dict></plist>",
         "metadata"},
        {"broken_xml.plist", "<plist><dict><key>bodies</key>", "not loaded"},
    };
    for (const Case& c : cases) {
        const std::string path = load(c.name, c.xml, false);
        EXPECT_EQ(log.count({path, c.message}), 1) << c.name;
    }
    // Adding a suffix to the path of a file just written gives a name in the same directory that
    // does not exist.
    EXPECT_FALSE(cache.addShapesWithFile(writeTestFile("unused", "") + ".missing"));
    EXPECT_EQ(log.count({".missing", "not loaded"}), 1);

    // "bat" stands in several of the refused files, so finding it would mean that a file was
    // partly taken in before the refusal.
    EXPECT_EQ(cache.bodyDef("bat"), nullptr);
    EXPECT_EQ(cache.shapeObjects().size(), 1u);
    EXPECT_FLOAT_EQ(cache.ptmRatio(), 16.0f);
}

TEST_F(ShapeCacheTest, AnOtherFormatIsLoggedAndStillLoads) {
    // The format number is only a warning: the file must load as usual even though it is not the
    // expected one.
    const std::string path = load("format2.plist", shapeFileXml(bodyXml("bat", polygonFixture({SQUARE_32})),
                                                                "<real>32</real>", "<integer>2</integer>"));
    EXPECT_EQ(log.count({"Format not supported", path}), 1);
    EXPECT_EQ(templates("bat").size(), 1u);
}

// An anchor point is kept as written, so it shows how the text of a number is read: as the float
// nearest to the double it names, bit for bit, whatever form it is written in.
TEST_F(ShapeCacheTest, NumbersAreReadAsTheDoubleTheirTextNames) {
    // Picked for the ways a number can be read wrongly: signs, spaces, leading zeros, a point at
    // either end, exponents, a value below the normal float range, and 9007199254740993, which is
    // 2^53 + 1 and has no exact double.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "1",
                                      "0.5",
                                      "-8.741",
                                      "+7.25",
                                      " 3.5 ",
                                      "00012.5000",
                                      "5.",
                                      ".5",
                                      "1e-3",
                                      "2.5E2",
                                      "1e-40",
                                      "1e30",
                                      "0.30000000000000004",
                                      "123456789012345",
                                      "0.000000000000001",
                                      "1234567890.12345",
                                      "0.1234567890123456",
                                      "9007199254740993",
                                      "-999999999999999.9"};
    std::mt19937 random(24);
    for (int n = 0; n < 400; ++n) {
        std::string digits;
        // Up to 17 digits, so some texts hold more than a double can represent exactly and the
        // rounding has to be right.
        const int count = 1 + static_cast<int>(random() % 17);
        for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
        // 0 means no point at all. Other values are at most count - 1, so the point has a digit on
        // both sides.
        const size_t point = random() % count;
        if (point > 0) digits.insert(point, ".");
        texts.push_back((random() % 2 ? "-" : "") + digits);
    }
    std::string bodies;
    for (size_t i = 0; i < texts.size(); ++i) {
        // A text is the x of its own body and the y of the one before, wrapping round at the end.
        // Both halves of a point are thus read with the whole list.
        bodies += bodyXml("n" + std::to_string(i), polygonFixture({SQUARE_32}),
                          "{" + texts[i] + ", " + texts[(i + 1) % texts.size()] + "}");
    }
    load("numbers.plist", shapeFileXml(bodies));

    // The browser build's standard library has no std::bit_cast.
    const auto bits = [](float value) {
        uint32_t word = 0;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        const b2Vec2 anchor = cache.anchorPointForShape("n" + std::to_string(i));
        // Goes through a double on purpose. Rounding to double and then to float can differ in the
        // last bit from reading the text straight as a float.
        const float x = static_cast<float>(std::strtod(texts[i].c_str(), nullptr));
        const float y = static_cast<float>(std::strtod(texts[(i + 1) % texts.size()].c_str(), nullptr));
        EXPECT_EQ(bits(anchor.x), bits(x)) << texts[i];
        EXPECT_EQ(bits(anchor.y), bits(y)) << texts[(i + 1) % texts.size()];
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(ShapeCacheTest, AnchorPointIsTakenAsWritten) {
    // An anchor is not divided by the ratio: 0.25 stays 0.25 and does not become 0.25 / 32.
    load("anchor.plist", shapeFileXml(bodyXml("bat", polygonFixture({SQUARE_32}), "{0.25, 0.75}")));
    const b2Vec2 anchor = cache.anchorPointForShape("bat");
    EXPECT_FLOAT_EQ(anchor.x, 0.25f);
    EXPECT_FLOAT_EQ(anchor.y, 0.75f);
}

// The match adjusts the body's first fixture after each call: it must be the one made from the last template.
TEST_F(ShapeCacheTest, FixturesAreAttachedInListOrderSoTheFirstIsTheLastTemplate) {
    // A triangle, so the vertex count tells it from the square. The first fixture gives two
    // templates with the same friction, and only their shapes show which is which.
    const Polygon other = {{0, 0}, {64, 0}, {0, 64}};
    load("order.plist", shapeFileXml(bodyXml("bat", polygonFixture({SQUARE_32, other}, 0.1, "1") +
                                                        polygonFixture({SQUARE_32}, 0.2, "2") +
                                                        polygonFixture({other}, 0.3, "3"))));
    const auto list = templates("bat");
    ASSERT_EQ(list.size(), 4u);

    b2World world(b2Vec2(0, -10));
    b2BodyDef bodyDef;
    bodyDef.position.Set(250.0f / 32, 170.0f / 32);
    b2Body* body = world.CreateBody(&bodyDef);
    cache.addFixturesToBody(body, "bat");

    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) fixtures.push_back(f);
    ASSERT_EQ(fixtures.size(), list.size());
    for (size_t i = 0; i < fixtures.size(); ++i) {
        // Box2D puts a new fixture at the head of the body's list, so the list runs backwards:
        // with four templates, fixtures[0] comes from list[3] and fixtures[3] from list[0].
        const GB2ShapeCache::FixtureDef& made = *list[list.size() - 1 - i];
        EXPECT_FLOAT_EQ(fixtures[i]->GetFriction(), made.fixture.friction) << i;
        // The id stays in the template and is not handed to Box2D as user data.
        EXPECT_EQ(fixtures[i]->GetUserData().pointer, 0u);
        const auto& shape = static_cast<const b2PolygonShape&>(*fixtures[i]->GetShape());
        EXPECT_EQ(shape.m_count, static_cast<const b2PolygonShape&>(*made.shape).m_count) << i;
        // Box2D copies the shape: the template stays the cache's.
        EXPECT_NE(fixtures[i]->GetShape(), made.shape.get());
    }
    EXPECT_FLOAT_EQ(fixtures.front()->GetFriction(), 0.3f);

    // Removing the body's fixtures and attaching again gives the same list: the templates are reusable.
    while (body->GetFixtureList() != nullptr) body->DestroyFixture(body->GetFixtureList());
    cache.addFixturesToBody(body, "bat");
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetFriction(), 0.3f);
}

// Tries to add fixtures from a contact callback, which Box2D runs while the world is locked. It
// keeps a reference and a raw pointer, so the cache and the body have to outlive it.
class FixtureMaker : public b2ContactListener {
  public:
    FixtureMaker(const GB2ShapeCache& cache, b2Body* target) : cache_(cache), target_(target) {}
    void BeginContact(b2Contact*) override {
        cache_.addFixturesToBody(target_, "bat");
        ++contacts;
    }
    int contacts = 0;

  private:
    const GB2ShapeCache& cache_;
    b2Body* target_;
};

TEST_F(ShapeCacheTest, UnknownNamesNullBodiesAndLockedWorldsAddNothing) {
    load("bat.plist", shapeFileXml(bodyXml("bat", polygonFixture({SQUARE_32}))));
    b2World world(b2Vec2(0, -10));
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&bodyDef);

    // Unknown names are looked up before the assert catcher exists, because they must only be
    // logged: the body stays bare and the anchor is {0, 0}.
    cache.addFixturesToBody(body, "stance_9");
    EXPECT_EQ(body->GetFixtureList(), nullptr);
    EXPECT_EQ(log.count({"unknown shape \"stance_9\""}), 1);
    const b2Vec2 anchor = cache.anchorPointForShape("stance_9");
    EXPECT_EQ(anchor.x, 0.0f);
    EXPECT_EQ(anchor.y, 0.0f);
    EXPECT_EQ(log.count({"anchorPointForShape", "\"stance_9\""}), 1);
    // A null body and a locked world are programmer errors: caught where checks are on.
    engine::AssertCatcher asserts;
    cache.addFixturesToBody(nullptr, "bat");
    EXPECT_EQ(log.count({"\"bat\"", "no body"}), 1);

    // Inside a step Box2D refuses new fixtures with an assert; the cache must not get that far.
    cache.addFixturesToBody(body, "bat");
    const b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    cache.addFixturesToBody(ground, "bat");
    FixtureMaker maker(cache, ground);
    world.SetContactListener(&maker);
    world.Step(1.0f / 60.0f, 8, 1);
    EXPECT_GE(maker.contacts, 1);
    // Each callback must leave one log line, and the ground must keep the single fixture it had
    // before the step.
    EXPECT_EQ(log.count({"\"bat\"", "inside a step"}), maker.contacts);
    int groundFixtures = 0;
    for (const b2Fixture* f = ground->GetFixtureList(); f != nullptr; f = f->GetNext()) ++groundFixtures;
    EXPECT_EQ(groundFixtures, 1);
    // One assert for the null body and one for each contact. Where asserts are compiled out the
    // calls still return early and log, but nothing is caught.
    EXPECT_EQ(asserts.caught().size(), engine::ASSERTS_ENABLED ? 1u + maker.contacts : 0u);
}

TEST_F(ShapeCacheTest, LaterBodiesReplaceEarlierOnesAndResetEmptiesTheCache) {
    load("one.plist",
         shapeFileXml(bodyXml("bat", polygonFixture({SQUARE_32}) + polygonFixture({SQUARE_32}))));
    // The first file gave "bat" two templates and this one gives it one. Ending with one shows
    // that the later body replaces the earlier whole, and that the lists are not joined.
    load("two.plist", shapeFileXml(bodyXml("bat", polygonFixture({SQUARE_32}, 0.9))));
    const auto list = templates("bat");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0]->fixture.friction, 0.9f);

    // The pointers in list must not be read from here on.
    cache.reset();
    EXPECT_TRUE(cache.shapeObjects().empty());
    EXPECT_EQ(cache.bodyDef("bat"), nullptr);
}

TEST(ShapeCacheSingletonTest, IsOneInstance) {
    // Loads nothing into the shared instance, which outlives this test and would carry bodies into
    // others.
    EXPECT_NE(GB2ShapeCache::sharedGB2ShapeCache(), nullptr);
    EXPECT_EQ(GB2ShapeCache::sharedGB2ShapeCache(), GB2ShapeCache::sharedGB2ShapeCache());
}

}  // namespace
