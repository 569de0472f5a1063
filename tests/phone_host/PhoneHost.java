import com.zelvorant.engine.EngineHost;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Predicate;
import javax.imageio.ImageIO;

/**
 * A phone's Java side in a plain JVM: it loads libcricket.so, gives it an offscreen GL surface and
 * drives the game through the EngineHost natives only: the main menu (its picture against the SDL
 * host's), the back key, a free-play innings to its wicket, and the sound calls coming back.
 *
 * Arguments: resource root, fresh data folder, the SDL host's main-menu PNG, a folder for the pictures.
 * Exits 0 when every check holds, else 1 with one line per failed check.
 */
public final class PhoneHost {
    static final int WIDTH = 1136;
    static final int HEIGHT = 640;
    /** The frame both hosts take their main-menu picture at, with the same seed. */
    static final int MENU_FRAME = 120;
    static final long SEED = 19;
    /** Same rasteriser, same frames: the pictures may differ in at most this share of pixels... */
    static final double MAX_DIFFERENT_SHARE = 0.001;
    /** ...and by at most this much in any channel. */
    static final int MAX_CHANNEL_DIFFERENCE = 8;

    static native boolean makeSurface(int width, int height, int[] bits);
    static native byte[] readPixels(int width, int height);
    static native void destroySurface();

    /** Every sound call the game makes, by file name. */
    static final class Recorder extends EngineHost.SilentPlayer {
        final List<String> calls = new ArrayList<>();

        @Override public void playMusic(String path, boolean loop) {
            super.playMusic(path, loop);
            calls.add("music " + new File(path).getName());
        }

        @Override public int playEffect(String path, boolean loop, float pitch, float pan, float gain) {
            calls.add("effect " + new File(path).getName());
            return super.playEffect(path, loop, pitch, pan, gain);
        }

        boolean played(String call) {
            return calls.contains(call);
        }
    }

    static final List<String> failures = new ArrayList<>();
    static final Recorder sound = new Recorder();
    static int frames = 0;

    static void check(boolean holds, String what) {
        System.out.println((holds ? "ok   " : "FAIL ") + what);
        if (!holds) failures.add(what);
    }

    static boolean frame() {
        frames++;
        return EngineHost.onDrawFrame();
    }

    static void run(int count) {
        for (int i = 0; i < count; i++) frame();
    }

    /** Runs frames until the condition holds or the limit passes; whether it held. */
    static boolean runUntil(int limit, Predicate<Recorder> condition) {
        for (int i = 0; i < limit; i++) {
            if (condition.test(sound)) return true;
            frame();
        }
        return condition.test(sound);
    }

    static void tap(float x, float y) {
        int[] id = {0};
        EngineHost.onTouchesBegin(id, new float[] {x}, new float[] {y});
        frame();
        EngineHost.onTouchesEnd(id, new float[] {x}, new float[] {y});
        frame();
    }

    static void back() {
        EngineHost.onKeyDown(EngineHost.KEY_BACK);
        frame();
        EngineHost.onKeyUp(EngineHost.KEY_BACK);
        frame();
    }

    static BufferedImage picture() {
        byte[] rgba = readPixels(WIDTH, HEIGHT);
        BufferedImage image = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                int i = (y * WIDTH + x) * 4;
                image.setRGB(x, y, (rgba[i + 3] & 0xff) << 24 | (rgba[i] & 0xff) << 16 | (rgba[i + 1] & 0xff) << 8
                        | (rgba[i + 2] & 0xff));
            }
        }
        return image;
    }

    /** {pixels that differ, largest channel difference}; null when the sizes differ. */
    static int[] compare(BufferedImage a, BufferedImage b) {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return null;
        int differ = 0;
        int largest = 0;
        for (int y = 0; y < a.getHeight(); y++) {
            for (int x = 0; x < a.getWidth(); x++) {
                int p = a.getRGB(x, y), q = b.getRGB(x, y);
                if ((p & 0xffffff) == (q & 0xffffff)) continue;
                differ++;
                for (int shift = 0; shift < 24; shift += 8)
                    largest = Math.max(largest, Math.abs((p >> shift & 0xff) - (q >> shift & 0xff)));
            }
        }
        return new int[] {differ, largest};
    }

    public static void main(String[] args) throws IOException {
        if (args.length != 4) {
            System.err.println("usage: PhoneHost RESOURCE_ROOT DATA_DIR SDL_MENU_PNG OUT_DIR");
            System.exit(2);
        }
        System.loadLibrary("phone_host_egl");
        System.loadLibrary("cricket");
        File out = new File(args[3]);
        EngineHost.setSoundPlayer(sound);
        EngineHost.setRandomSeed(SEED);
        EngineHost.setFolders(args[0], args[1]);
        int[] bits = EngineHost.contextAttributes();
        check(bits.length == 6 && bits[0] == 8 && bits[3] == 8 && bits[4] == 24 && bits[5] == 8,
                "the game asks for RGBA 8888, depth 24, stencil 8");
        if (!makeSurface(WIDTH, HEIGHT, bits)) {
            System.out.println("FAIL no offscreen GL ES 2 surface");
            System.exit(1);
        }
        EngineHost.setRealTime(false);
        check(EngineHost.onSurfaceCreated(), "the first surface launches the game");
        EngineHost.onSurfaceChanged(WIDTH, HEIGHT);

        run(MENU_FRAME);
        BufferedImage menu = picture();
        ImageIO.write(menu, "png", new File(out, "phone_main_menu.png"));
        int[] difference = compare(menu, ImageIO.read(new File(args[2])));
        check(difference != null, "both hosts draw 1136 x 640");
        if (difference != null) {
            double share = difference[0] / (double) (WIDTH * HEIGHT);
            System.out.printf("     main menu against the SDL host: %d pixels differ (%.4f%%), by at most %d%n",
                    difference[0], 100 * share, difference[1]);
            check(share <= MAX_DIFFERENT_SHARE && difference[1] <= MAX_CHANNEL_DIFFERENCE,
                    "the main menu matches the SDL host's within the tolerance");
        }
        check(sound.played("music ZODerozev_Loop_Intro.ogg"), "the menu's intro music goes through the Java side");

        // The back key opens the exit confirmation over the menu, and again closes it.
        back();
        run(30);
        int[] confirm = compare(menu, picture());
        ImageIO.write(picture(), "png", new File(out, "phone_exit_confirmation.png"));
        check(confirm != null && confirm[0] > WIDTH * HEIGHT / 20, "the back key opens the exit confirmation");
        back();
        run(30);
        int[] closed = compare(menu, picture());
        check(closed != null && closed[0] < confirm[0] / 4, "the back key closes it again");

        // Free play: the button on the menu, the power-up board's play button, then no swing at all, so
        // the first ball that reaches the stumps takes the wicket.
        tap(808, 435);
        check(runUntil(240, s -> s.played("music ingame_music.mp3")), "free play starts the match and its music");
        run(60);
        tap(1045, 447);
        boolean bowled = false;
        for (int attempt = 0; attempt < 40 && !bowled; attempt++) {
            // The level information closes with a tap in the middle of the screen; once the innings
            // runs, the same tap is a swing that rarely meets the ball.
            bowled = runUntil(120, s -> s.played("effect ztc_sfx_stumps.ogg"));
            if (!bowled) tap(568, 320);
        }
        check(bowled, "a ball reaches the stumps and takes the wicket");
        run(60);
        ImageIO.write(picture(), "png", new File(out, "phone_wicket.png"));
        check(EngineHost.onDrawFrame(), "the game still runs after the innings");

        EngineHost.end();
        check(!EngineHost.onDrawFrame(), "once ended, the frame calls stop");
        destroySurface();
        System.out.println(frames + " frames, sound calls: " + sound.calls);
        System.exit(failures.isEmpty() ? 0 : 1);
    }
}
