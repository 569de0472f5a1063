#pragma once
// The cache of named physics bodies read from shape property lists, whose fixtures are attached to
// Box2D bodies on request (the bat's shape for each moment of a shot).

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine {
class Value;
}

namespace gbox2d {

class GB2ShapeCache {
  public:
    // One fixture template: a Box2D fixture definition whose shape this template owns, and the
    // fixture's numeric id from the file. Destroying a template destroys the rest of its list.
    struct FixtureDef {
        FixtureDef() = default;
        ~FixtureDef();
        FixtureDef(const FixtureDef&) = delete;
        FixtureDef& operator=(const FixtureDef&) = delete;

        std::unique_ptr<FixtureDef> next;  // next template of the same body, or null
        b2FixtureDef fixture;              // fixture.shape points at `shape`
        std::unique_ptr<b2Shape> shape;    // a b2PolygonShape or b2CircleShape, in metres
        int callbackData = 0;              // the fixture's "id", 0 when none
    };

    // One named body: its fixture templates in file order and the anchor point as written in the
    // file (normalised picture anchor, 0 to 1).
    struct BodyDef {
        std::unique_ptr<FixtureDef> fixtures;
        b2Vec2 anchorPoint{0.0f, 0.0f};

        // Number of templates in the list.
        int fixtureCount() const;
    };

    using BodyMap = std::map<std::string, std::unique_ptr<BodyDef>>;

    // The process-wide cache, created on first use and never destroyed before exit.
    static GB2ShapeCache* sharedGB2ShapeCache();

    // An empty cache. The game uses the shared one; tests and tools may make their own.
    GB2ShapeCache() = default;
    GB2ShapeCache(const GB2ShapeCache&) = delete;
    GB2ShapeCache& operator=(const GB2ShapeCache&) = delete;

    // Loads every body of a shape file found through the engine's file utilities, replacing bodies of
    // the same name. Points and circle centres are divided by the file's "ptm_ratio", circle radii are
    // metres as written; a polygon is kept as its convex hull. Shapes Box2D would abort on (a mass or
    // inertia a float cannot hold included), and bad fixtures, are logged and skipped; the rest loads.
    // Returns false (nothing added, ratio unchanged) for an unreadable file, no "metadata" or a "ptm_ratio"
    // that is not above 0.
    bool addShapesWithFile(std::string file);

    // Same as addShapesWithFile for a property list already read; `source` names it in log lines.
    bool addShapesWithDictionary(const engine::Value& root, const std::string& source);

    // Creates on `body` one fixture per template of the named body, in list order, user data empty.
    // Box2D lists the newest fixture first, so afterwards the body's first fixture is the last template.
    // An unknown name, a null body or a locked world (inside a step) logs a line and adds nothing.
    void addFixturesToBody(b2Body* body, const std::string& shape) const;

    // The named body's anchor point as written in its file; (0, 0) with a log line when unknown.
    b2Vec2 anchorPointForShape(const std::string& shape) const;

    // Pixels per metre of the file loaded last (0 before any file was accepted).
    float ptmRatio() const { return ptmRatio_; }

    // Destroys every body and empties the cache.
    void reset();

    // Every body loaded so far, by name; null from bodyDef for an unknown name.
    const BodyMap& shapeObjects() const { return shapeObjects_; }
    const BodyDef* bodyDef(const std::string& shape) const;

  private:
    BodyMap shapeObjects_;
    float ptmRatio_ = 0.0f;
};

}  // namespace gbox2d
