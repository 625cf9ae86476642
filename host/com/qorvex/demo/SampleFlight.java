package com.qorvex.demo;

import com.qorvex.ux7.engine.CfgFlagsEngine;
import com.qorvex.ux7.engine.CfgGObj;
import com.qorvex.ux7.engine.CfgIntEngine;
import com.qorvex.ux7.engine.Camera;
import com.qorvex.ux7.engine.Eff3D;
import com.qorvex.ux7.engine.Landscape;
import com.qorvex.ux7.engine.Mesh;
import com.qorvex.ux7.engine.Render;
import com.qorvex.ux7.engine.RenderContext;
import com.qorvex.ux7.engine.Renders;
import com.qorvex.ux7.engine.Sun;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import javax.imageio.ImageIO;

/**
 * The engine core as the simulator drives it: the sample map loaded, the sample crate set on the ground at the
 * forest's western edge and a smoke trail circling it, drawn frame by frame through the frame protocol, each
 * frame saved as a PNG. The camera first circles the crate with the forest's trees behind it, then climbs and
 * turns west and flies towards the coast until the sea fills the middle of the frame. The path takes the same
 * eight seconds of game time however many frames are drawn, so that a short run shows the whole of it.
 * Data files come from the data root (QMX_DATA_ROOT).
 *
 * <p>The flight is drawn first on the classic terrain path, then, when asked for, once more on the
 * vertex-buffer path: the map is unloaded, the hardware shaders setting raised and the API extensions allowed
 * (the TexFlags word's DisableAPIExtensions bit, set by default, keeps every extension out of the frame's render
 * flags, and the vertex-buffer terrain draws nothing without them), and the map loaded again. Its frames follow
 * the classic ones in the folder.
 *
 * <p>Arguments: the folder for the frames, the number of frames on the classic path, the window's width and
 * height, and optionally the number of frames on the vertex-buffer path (0 by default).
 */
public final class SampleFlight {
    private static final String MAP = "Sample/load.ini";
    private static final String CRATE = "3do/Sample/Crate/crate.sim";
    private static final String SMOKE = "effects/Sample/smoke.eff";
    private static final long FLIGHT_MILLIS = 8000;  // the camera path's length on the game clock
    // The crate's place: lowland just west of the forest (map columns 22..27, rows 18..25).
    private static final double CRATE_X = 4200.0, CRATE_Y = 2000.0;
    // Where the path ends: 150 m over the land, 800 m east of the coast, looking west over the sea.
    private static final double END_X = 2000.0, END_HEIGHT = 150.0;
    // Towards the sun (high in the south-west), and towards the moon (below the horizon).
    private static final float[] SUN = {-0.4f, -0.3f, 0.866f};
    private static final float[] SUN_AND_MOON = {SUN[0], SUN[1], SUN[2], 0.3f, 0.4f, -0.866f};

    private SampleFlight() {}

    public static void main(String[] args) {
        try {
            if (args.length != 4 && args.length != 5) {
                throw new IllegalArgumentException(
                        "usage: SampleFlight <folder> <frames> <width> <height> [<vertex-buffer frames>]");
            }
            run(new File(args[0]), Integer.parseInt(args[1]), Integer.parseInt(args[2]), Integer.parseInt(args[3]),
                    args.length == 5 ? Integer.parseInt(args[4]) : 0);
        } catch (Throwable e) {
            System.err.println("SampleFlight failed: " + e);
            System.exit(1);
        }
        System.exit(0);
    }

    private static void run(File folder, int frames, int width, int height, int vbFrames) throws IOException {
        if (frames < 1 || vbFrames < 0) throw new IllegalArgumentException("no frames to draw");
        if (!folder.isDirectory() && !folder.mkdirs()) throw new IOException("cannot make " + folder);
        System.loadLibrary("ux7_hostwindow");
        if (!HostWindow.open(width, height)) throw new IllegalStateException("cannot open a " + width + " x " + height + " window");
        System.loadLibrary("ux7_core");
        RenderContext.Begin(32, 24);
        // The classic terrain path: the vertex-buffer path needs the hardware shaders setting at load. The
        // classic path draws the single trees from the Forest setting 2 up.
        setState("HardwareShaders", 0);
        setState("Forest", 2);
        loadMap();

        // The crate on the ground, the smoke's emitter circling it.
        final double cx = CRATE_X, cy = CRATE_Y;
        final double ground = Landscape.cHQ((float) cx, (float) cy);
        Mesh peer = new Mesh();
        final int crate = peer.Load(CRATE);
        if (crate == 0) throw new IllegalStateException("the mesh " + CRATE + " did not load");
        Mesh.SetPosXYZATK(crate, cx, cy, ground, 30.0f, 0.0f, 0.0f);
        HostWindow.setGameTime(1000);
        Eff3D.initSetParamFileName(SMOKE);
        Eff3D.initSetPos((float) cx + 6.0f, (float) cy, (float) ground + 4.0f);
        Eff3D.initSetTypeTimer(false);  // the game clock
        Eff3D smoke = Eff3D.New();
        if (smoke == null) throw new IllegalStateException("the effect " + SMOKE + " did not load");

        Flight flight = new Flight(folder, width, height, crate, smoke, ground);
        flight.draw(frames, 0);
        System.out.printf("path: classic terrain, frames %04d to %04d%n", 0, frames - 1);
        if (vbFrames > 0) {
            Landscape.cUnloadMap();
            final int shaders = setState("HardwareShaders", 1);
            if (shaders != 1) {
                System.out.println("skipped: the vertex-buffer path: the engine offers no hardware shaders here");
            } else {
                allowApiExtensions();
                loadMap();
                // The game clock goes on, so that the smoke keeps moving forward.
                flight.draw(vbFrames, FLIGHT_MILLIS + 1000);
                System.out.printf("path: vertex-buffer terrain, frames %04d to %04d%n", frames, frames + vbFrames - 1);
            }
        }
        if (flight.land.missing() != null) {
            System.out.println("skipped: the terrain, water, sky and trees of the frame: " + flight.land.missing());
        }
        final double seconds = flight.drawing / 1e9;
        System.out.printf("drawn: %d frames of %d x %d in %.2f s, %.1f frames a second%n", flight.index, width,
                height, seconds, flight.index / seconds);
        System.out.printf("the scene covers %.1f %% of a frame on average%n",
                100.0 * flight.covered / ((double) flight.index * width * height));
        Landscape.cUnloadMap();
        HostWindow.close();
    }

    private static void loadMap() {
        if (!Landscape.cLoadMap(MAP, null, 0, true)) throw new IllegalStateException("the map " + MAP + " did not load");
        Sun.setNative(SUN[0], SUN[1], SUN[2], 0.45f, 0.65f, 0.3f, 1.0f, 0.95f, 0.85f);
    }

    /** The frames of the flight over the loaded map, numbered on from the ones drawn before. */
    private static final class Flight {
        final File folder;
        final int width, height, crate;
        final Eff3D smoke;
        final double ground;
        final LandFrame land = new LandFrame();
        final int[] pixels;
        final BufferedImage image;
        final int background;
        long drawing = 0, covered = 0;
        int index = 0;

        Flight(File folder, int width, int height, int crate, Eff3D smoke, double ground) {
            this.folder = folder;
            this.width = width;
            this.height = height;
            this.crate = crate;
            this.smoke = smoke;
            this.ground = ground;
            pixels = new int[width * height];
            image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
            // The cleared window's colour, to tell what the engine drew.
            clearWindow();
            if (!HostWindow.readPixels(pixels)) throw new IllegalStateException("cannot read the window back");
            background = pixels[0];
        }

        /** The whole path in the given number of frames, its game clock starting after the offset. */
        void draw(int frames, long clockOffset) throws IOException {
            final double cx = CRATE_X, cy = CRATE_Y;
            Camera.SetViewportCrop((float) width / height, width, height, 0, 0, width, height, 0, 0, width, height);
            Camera.SetFOV(60.0f, 1.0f, 12000.0f);
            for (int i = 0; i < frames; i++, index++) {
                final double u = frames > 1 ? (double) i / (frames - 1) : 0.0;
                final long now = Math.round(u * FLIGHT_MILLIS);
                final double t = now / 1000.0;
                HostWindow.setGameTime(1000 + clockOffset + now);
                // The emitter on a 6 m circle, once round in 4 s, 4 m up.
                final double e = 2.0 * Math.PI * t / 4.0;
                Eff3D.SetPos(smoke.handle(), new float[] {(float) (cx + 6.0 * Math.cos(e)),
                        (float) (cy + 6.0 * Math.sin(e)), (float) ground + 4.0f});
                final double[] camera = cameraAt(u, cx, cy);
                final double camX = camera[0], camY = camera[1];
                final double camZ = Landscape.cHQ((float) camX, (float) camY) + camera[2];
                final float azimuth = (float) camera[3], tangage = (float) camera[4];
                Camera.SetCameraPos(new double[] {camX, camY, camZ, azimuth, tangage, 0.0});

                final long start = System.nanoTime();
                Renders.PrePreRenders();
                land.preRender((float) (camZ - ground), i == 0, SUN_AND_MOON);
                final int meshFlags = Mesh.PreRender(crate);
                final int smokeVisible = Eff3D.PreRender(smoke.handle());
                Renders.PostPreRenders();
                clearWindow();
                land.render0();
                if ((meshFlags & 3) != 0) Mesh.Render(crate);
                if ((meshFlags & 4) != 0) Mesh.RenderShadowProjective(crate);
                if (smokeVisible != 0) Eff3D.Render(smoke.handle());
                land.render1();
                Render.flush();
                Renders.PostRenders();
                if (!HostWindow.readPixels(pixels)) throw new IllegalStateException("cannot read the window back");
                drawing += System.nanoTime() - start;
                int drawn = 0;
                for (int p : pixels) {
                    if (p != background) drawn++;
                }
                if (drawn == 0) throw new IllegalStateException("frame " + index + " shows nothing of the scene");
                covered += drawn;

                image.setRGB(0, 0, width, height, pixels, 0, width);
                File png = new File(folder, String.format("frame%04d.png", index));
                if (!ImageIO.write(image, "png", png)) throw new IOException("no PNG writer");
            }
        }
    }

    /**
     * The camera at u (0..1) along the path: x, y, height over the ground, azimuth and tangage in degrees.
     * Up to 0.4 it circles the crate 14 m off, 3 m up, from the south-west to the north-west, looking at it
     * (the forest behind); then, eased, it climbs and turns west and flies to END_X at END_HEIGHT.
     */
    private static double[] cameraAt(double u, double cx, double cy) {
        final double circle = 0.4;
        final double startAngle = 200.0, endAngle = 150.0, radius = 14.0;
        final double tangage = -Math.toDegrees(Math.atan2(2.5, radius));
        final double angle = Math.toRadians(startAngle + (endAngle - startAngle) * Math.min(u / circle, 1.0));
        final double x0 = cx + radius * Math.cos(angle), y0 = cy + radius * Math.sin(angle);
        final double azimuth0 = Math.toDegrees(angle) - 180.0;
        if (u <= circle) return new double[] {x0, y0, 3.0, azimuth0, tangage};
        double s = (u - circle) / (1.0 - circle);
        s = s * s * (3.0 - 2.0 * s);
        // From looking at the crate (north-west of it, so south-east) round by the south to the west.
        final double azimuth1 = -180.0;
        return new double[] {x0 + (END_X - x0) * s, y0 + (cy - y0) * s, 3.0 + (END_HEIGHT - 3.0) * s,
                azimuth0 + (azimuth1 - azimuth0) * s, tangage + (-12.0 - tangage) * s};
    }

    /** A sky blue where the landscape draws no sky. */
    private static void clearWindow() {
        HostWindow.clear(0.55f, 0.7f, 0.9f);
    }

    /** Sets an engine setting's state; the state it took (the nearest one enabled). */
    private static int setState(String name, int state) {
        return CfgIntEngine.SetState(setting(name), state);
    }

    /** Clears the TexFlags word's DisableAPIExtensions bit, so that the frame gets the extensions the GL has. */
    private static void allowApiExtensions() {
        final int flags = setting("TexFlags");
        final int first = CfgFlagsEngine.FirstFlag(flags), end = first + CfgFlagsEngine.CountFlags(flags);
        for (int bit = first; bit < end; bit++) {
            if ("DisableAPIExtensions".equals(CfgFlagsEngine.NameFlag(flags, bit))) {
                CfgFlagsEngine.Set(flags, bit, false);
                if (CfgFlagsEngine.Get(flags, bit)) throw new IllegalStateException("DisableAPIExtensions stays set");
                return;
            }
        }
        throw new IllegalStateException("TexFlags has no DisableAPIExtensions");
    }

    private static int setting(String name) {
        Object setting = CfgGObj.FindByName(name);
        if (!(setting instanceof CfgGObj)) throw new IllegalStateException("no engine setting " + name);
        return ((CfgGObj) setting).handle;
    }
}
