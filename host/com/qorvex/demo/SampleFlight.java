package com.qorvex.demo;

import com.qorvex.ux7.engine.CfgFlagsEngine;
import com.qorvex.ux7.engine.CfgGObj;
import com.qorvex.ux7.engine.CfgIntEngine;
import com.qorvex.ux7.engine.Camera;
import com.qorvex.ux7.engine.Eff3D;
import com.qorvex.ux7.engine.EffClouds;
import com.qorvex.ux7.engine.GObj;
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
 * The engine core as the simulator drives it: the sample map loaded, the sample crate set on the meadow west of
 * the forest and a smoke trail circling it, the sample cloud layer over them, drawn frame by frame through the
 * frame protocol under a high sun in the south-west, each frame saved as a PNG. The camera first circles the crate
 * from above (the forest far behind it), then climbs to look down onto the forest, then turns west and flies
 * towards the coast until the sea fills the upper middle of the frame. The path takes the same eight seconds of
 * game time however many frames are drawn, so that a short run shows the whole of it; the smoke runs four seconds
 * before the first frame, so that its whole trail shows in it. Data files come from the data root
 * (QMX_DATA_ROOT).
 *
 * <p>The flight is drawn first on the classic terrain path, then, when asked for, once more on the
 * vertex-buffer path: the map is unloaded, the hardware shaders setting raised and the API extensions allowed
 * (the TexFlags word's DisableAPIExtensions bit, set by default, keeps every extension out of the frame's render
 * flags, and the vertex-buffer terrain draws nothing without them), and the map loaded again. Its frames follow
 * the classic ones in the folder.
 *
 * <p>Arguments: the folder for the frames, the number of frames on the classic path, the window's width and
 * height, and optionally the number of frames on the vertex-buffer path (0 by default). The system property
 * ux7.core names the engine library: ux7_core (the default) or its Pentium 4 build ux7_corep4.
 */
public final class SampleFlight {
    private static final String MAP = "Sample/load.ini";
    private static final String CRATE = "3do/Sample/Crate/crate.sim";
    private static final String SMOKE = "effects/Sample/smoke.eff";
    private static final long FLIGHT_MILLIS = 8000;  // the camera path's length on the game clock
    private static final float SMOKE_UP = 2.5f;  // the smoke's height over the ground
    // The game clock when the smoke starts, and the time it runs before the first frame (its trail's length).
    private static final long SMOKE_START = 1000, SMOKE_LEAD = 4000;
    // The crate's place: lowland 400 m west of the forest (map columns 22..27, rows 18..25).
    private static final double CRATE_X = 3800.0, CRATE_Y = 2000.0;
    // Where the path ends: 150 m over the land, 900 m east of the coast, looking west over the sea.
    private static final double END_X = 3000.0, END_HEIGHT = 150.0;
    // The cloud layer: fair-weather cumulus (type 4, 40 % of its cells) 800 m up.
    private static final int CLOUD_TYPE = 4;
    private static final float CLOUD_HEIGHT = 800.0f;
    // The far plane: the far terrain (to 30 km on the vertex-buffer path) and the high-cloud dome (33 km).
    private static final float FAR = 40000.0f;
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
        final String library = System.getProperty("ux7.core", "ux7_core");
        System.loadLibrary(library);
        System.out.println("library: " + library);
        RenderContext.Begin(32, 24);
        // The classic terrain path: the vertex-buffer path needs the hardware shaders setting at load. The
        // classic path draws the single trees from the Forest setting 2 up.
        setState("HardwareShaders", 0);
        setState("Forest", 2);
        // A haze of about 12 km (the last state's 27 km shows hardly any), the cloud layer drawn to 8 km, the
        // land's detail textures near the eye, and its light by the slope and the clouds' shadows.
        setState("FogHaze", 3);
        setState("Sky", 2);
        setState("LandDetails", 2);
        setState("LandShading", 2);
        loadMap();

        // The crate on the ground, the smoke's emitter circling it.
        final double cx = CRATE_X, cy = CRATE_Y;
        final double ground = Landscape.cHQ((float) cx, (float) cy);
        Mesh peer = new Mesh();
        final int crate = peer.Load(CRATE);
        if (crate == 0) throw new IllegalStateException("the mesh " + CRATE + " did not load");
        Mesh.SetPosXYZATK(crate, cx, cy, ground, 0.0f, 0.0f, 0.0f);
        HostWindow.setGameTime(SMOKE_START);
        Eff3D.initSetParamFileName(SMOKE);
        Eff3D.initSetPos((float) cx + 6.0f, (float) cy, (float) ground + SMOKE_UP);  // where placeSmoke starts
        Eff3D.initSetTypeTimer(false);  // the game clock
        Eff3D smoke = Eff3D.New();
        if (smoke == null) throw new IllegalStateException("the effect " + SMOKE + " did not load");
        final EffClouds clouds = new EffClouds(CLOUD_TYPE, CLOUD_HEIGHT);
        if (clouds.handle() == 0) throw new IllegalStateException("the cloud layer did not load");

        Flight flight = new Flight(folder, width, height, crate, smoke, clouds.handle(), ground);
        flight.leadSmoke();
        flight.draw(frames, SMOKE_START + SMOKE_LEAD);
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
                flight.draw(vbFrames, SMOKE_START + SMOKE_LEAD + FLIGHT_MILLIS + 1000);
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
        EffClouds.Destroy(clouds.handle());
        // The smoke's and the crate's peers let their objects go, as the simulator's do when they are collected.
        GObj.Unlink(smoke.handle());
        GObj.Unlink(crate);
        HostWindow.close();
    }

    private static void loadMap() {
        if (!Landscape.cLoadMap(MAP, null, 0, true)) throw new IllegalStateException("the map " + MAP + " did not load");
        Sun.setNative(SUN[0], SUN[1], SUN[2], 0.6f, 0.8f, 0.3f, 1.0f, 0.95f, 0.85f);
        // The landscape's fog: the haze over the distance, the fogged and lit sea.
        Render.enableFog(true);
    }

    /** The frames of the flight over the loaded map, numbered on from the ones drawn before. */
    private static final class Flight {
        final File folder;
        final int width, height, crate, clouds;
        final Eff3D smoke;
        final double ground;
        final LandFrame land = new LandFrame();
        final int[] pixels;
        final BufferedImage image;
        final int background;
        long drawing = 0, covered = 0;
        int index = 0;

        Flight(File folder, int width, int height, int crate, Eff3D smoke, int clouds, double ground) {
            this.folder = folder;
            this.width = width;
            this.height = height;
            this.crate = crate;
            this.smoke = smoke;
            this.clouds = clouds;
            this.ground = ground;
            pixels = new int[width * height];
            image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
            // The cleared window's colour, to tell what the engine drew.
            clearWindow();
            if (!HostWindow.readPixels(pixels)) throw new IllegalStateException("cannot read the window back");
            background = pixels[0];
        }

        /**
         * The smoke's first seconds, frame by frame on the game clock but not drawn, so that the first frame
         * shows its whole trail.
         */
        void leadSmoke() {
            for (long time = SMOKE_START; time < SMOKE_START + SMOKE_LEAD; time += 100) {
                HostWindow.setGameTime(time);
                placeSmoke(time);
                Renders.PrePreRenders();
                Eff3D.PreRender(smoke.handle());
                Renders.PostPreRenders();
                Renders.PostRenders();
            }
        }

        /** The emitter on a 6 m circle round the crate, once round in 4 s of the game clock. */
        void placeSmoke(long time) {
            final double e = 2.0 * Math.PI * (time - SMOKE_START) / 4000.0;
            Eff3D.SetPos(smoke.handle(), new float[] {(float) (CRATE_X + 6.0 * Math.cos(e)),
                    (float) (CRATE_Y + 6.0 * Math.sin(e)), (float) ground + SMOKE_UP});
        }

        /** The whole path in the given number of frames, its game clock starting at the given time. */
        void draw(int frames, long clockStart) throws IOException {
            final double cx = CRATE_X, cy = CRATE_Y;
            // Square pixels: the pixel aspect is 1 (the camera takes the picture's shape from the viewport).
            Camera.SetViewportCrop(1.0f, width, height, 0, 0, width, height, 0, 0, width, height);
            Camera.SetFOV(60.0f, 1.0f, FAR);
            for (int i = 0; i < frames; i++, index++) {
                final double u = frames > 1 ? (double) i / (frames - 1) : 0.0;
                final long time = clockStart + Math.round(u * FLIGHT_MILLIS);
                HostWindow.setGameTime(time);
                placeSmoke(time);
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
                final int cloudsVisible = EffClouds.PreRender(clouds);
                Renders.PostPreRenders();
                clearWindow();
                land.render0();
                if ((meshFlags & 3) != 0) Mesh.Render(crate);
                if ((meshFlags & 4) != 0) Mesh.RenderShadowProjective(crate);
                if (smokeVisible != 0) Eff3D.Render(smoke.handle());
                if (cloudsVisible != 0) EffClouds.Render(clouds);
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
     * Up to 0.35 it circles the crate 16 m off, 6 m up, from the north-west to the north, looking down past it
     * (its sunlit west side and its shaded north side, the smoke's ring on the grass round it, the forest behind);
     * then, eased, it climbs to 80 m and looks east down onto the forest's canopy from outside it; from 0.65 it
     * turns by the south to the west and flies to END_X at END_HEIGHT.
     */
    private static double[] cameraAt(double u, double cx, double cy) {
        final double circle = 0.35, climb = 0.65;
        final double startAngle = 135.0, endAngle = 95.0, radius = 16.0, up = 6.0, tangage0 = -12.0;
        final double angle = Math.toRadians(startAngle + (endAngle - startAngle) * Math.min(u / circle, 1.0));
        final double x0 = cx + radius * Math.cos(angle), y0 = cy + radius * Math.sin(angle);
        final double azimuth0 = Math.toDegrees(angle) - 180.0;
        if (u <= circle) return new double[] {x0, y0, up, azimuth0, tangage0};
        // 350 m west of the forest, 80 m up, looking east down onto its canopy.
        final double x1 = cx + 250.0, y1 = cy, up1 = 80.0, azimuth1 = 0.0, tangage1 = -18.0;
        if (u <= climb) {
            final double s = ease((u - circle) / (climb - circle));
            return new double[] {x0 + (x1 - x0) * s, y0 + (y1 - y0) * s, up + (up1 - up) * s,
                    azimuth0 + (azimuth1 - azimuth0) * s, tangage0 + (tangage1 - tangage0) * s};
        }
        // Round by the south to the west.
        final double s = ease((u - climb) / (1.0 - climb)), azimuth2 = -180.0, tangage2 = -12.0;
        return new double[] {x1 + (END_X - x1) * s, y1 + (cy - y1) * s, up1 + (END_HEIGHT - up1) * s,
                azimuth1 + (azimuth2 - azimuth1) * s, tangage1 + (tangage2 - tangage1) * s};
    }

    private static double ease(double s) {
        return s * s * (3.0 - 2.0 * s);
    }

    /** A sky blue where the landscape draws no sky. */
    private static void clearWindow() {
        HostWindow.clear(0.55f, 0.7f, 0.9f);
    }

    /** Sets an engine setting's state; the state it took (the nearest one enabled). */
    private static int setState(String name, int state) {
        return CfgIntEngine.SetState(setting(name), state);
    }

    /**
     * Clears the TexFlags word's DisableAPIExtensions bit, so that the frame gets the extensions the GL has, and
     * its TexAnisotropicExt bit: the software rasterizer filters a texture without mipmaps (the forest's edge
     * masks) anisotropically over its whole footprint, seconds for a frame that shows forest edges far off.
     */
    private static void allowApiExtensions() {
        setFlag("DisableAPIExtensions", false);
        setFlag("TexAnisotropicExt", false);
    }

    private static void setFlag(String name, boolean on) {
        final int flags = setting("TexFlags");
        final int first = CfgFlagsEngine.FirstFlag(flags), end = first + CfgFlagsEngine.CountFlags(flags);
        for (int bit = first; bit < end; bit++) {
            if (name.equals(CfgFlagsEngine.NameFlag(flags, bit))) {
                CfgFlagsEngine.Set(flags, bit, on);
                if (CfgFlagsEngine.Get(flags, bit) != on) throw new IllegalStateException(name + " stays " + !on);
                return;
            }
        }
        throw new IllegalStateException("TexFlags has no " + name);
    }

    private static int setting(String name) {
        Object setting = CfgGObj.FindByName(name);
        if (!(setting instanceof CfgGObj)) throw new IllegalStateException("no engine setting " + name);
        return ((CfgGObj) setting).handle;
    }
}
