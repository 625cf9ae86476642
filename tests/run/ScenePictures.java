import java.awt.image.BufferedImage;
import java.io.File;
import java.util.Arrays;
import javax.imageio.ImageIO;

/**
 * Checks what a person first notices in the example flight's frames, by the colours of their pixels: run as a
 * source file, java ScenePictures.java FRAME.png CHECK...; it prints what it measured for each check and exits 0
 * when every one holds, 1 when one does not. The checks:
 * <ul>
 * <li>sky: the top rows are sky (blue, or white cloud), the bottom rows hold none of it: the sky stands above the
 * horizon and the ground below;
 * <li>clouds: white clouds in the rows of sky;
 * <li>sea: a band of rows the colour of the sea, lit blue under the sky, and land, not sea, in the bottom rows;
 * <li>coast: below the horizon no band of opaque grey or white rows (fog or foam drawn opaque across the view),
 * and the sea meets the beach and the land within a few rows;
 * <li>trees: no trees standing on the sea (dark or green blots in its rows);
 * <li>streaks: no pale vertical streak on the sea (a band of columns far lighter than the sea beside it, as an
 * undrawn part of the sky it reflects);
 * <li>town: the town in view, its roofs and streets a patch of grey or brown land (neither grass, sand nor sea);
 * <li>land: the land in natural colours, no red or pink patch on it (as a town of red squares read from afar);
 * <li>smoke: the smoke over the grass is translucent: the grass shows through it, lightened but green, and
 * hardly any of it is an opaque grey;
 * <li>crate: the crate's two side faces, one turned to the sun and one away from it, differ in brightness, and its
 * outline is as high as it is wide (the picture is not stretched).
 * </ul>
 */
public final class ScenePictures {
    // The host window's clear colour (0.55, 0.7, 0.9): where nothing is drawn.
    private static final int[] CLEAR = {140, 178, 230};

    private final int width, height;
    private final int[] r, g, b;

    private ScenePictures(BufferedImage image) {
        width = image.getWidth();
        height = image.getHeight();
        r = new int[width * height];
        g = new int[width * height];
        b = new int[width * height];
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                final int p = image.getRGB(x, y), i = y * width + x;
                r[i] = p >> 16 & 255;
                g[i] = p >> 8 & 255;
                b[i] = p & 255;
            }
        }
    }

    public static void main(String[] args) throws Exception {
        if (args.length < 2) throw new IllegalArgumentException("usage: ScenePictures FRAME.png CHECK...");
        final BufferedImage image = ImageIO.read(new File(args[0]));
        if (image == null) throw new IllegalArgumentException(args[0] + " is not an image");
        final ScenePictures frame = new ScenePictures(image);
        boolean all = true;
        for (int k = 1; k < args.length; k++) {
            final boolean holds = frame.check(args[k]);
            if (!holds) System.out.println("  (" + args[k] + " does not hold)");
            all &= holds;
        }
        System.exit(all ? 0 : 1);
    }

    private boolean check(String name) {
        switch (name) {
            case "sky": return sky();
            case "clouds": return clouds();
            case "sea": return sea();
            case "coast": return coast();
            case "trees": return trees();
            case "streaks": return streaks();
            case "town": return town();
            case "land": return land();
            case "smoke": return smoke();
            case "crate": return crate();
            default: throw new IllegalArgumentException("no check " + name);
        }
    }

    // ---- Pixel kinds ----

    private int sum(int i) {
        return r[i] + g[i] + b[i];
    }

    private int spread(int i) {
        return Math.max(r[i], Math.max(g[i], b[i])) - Math.min(r[i], Math.min(g[i], b[i]));
    }

    private boolean clear(int i) {
        return Math.abs(r[i] - CLEAR[0]) <= 6 && Math.abs(g[i] - CLEAR[1]) <= 6 && Math.abs(b[i] - CLEAR[2]) <= 6;
    }

    /** The sky: a bright blue, not the window's clear colour. */
    private boolean skyBlue(int i) {
        return b[i] >= r[i] + 45 && b[i] >= g[i] + 20 && sum(i) > 450 && !clear(i);
    }

    /** A cloud: bright and nearly white (a little blue at most). */
    private boolean cloud(int i) {
        return sum(i) >= 480 && b[i] - r[i] < 45 && spread(i) <= 45;
    }

    /** Opaque grey or white, as fog or foam laid over the view: light, with next to no colour. */
    private boolean greyWhite(int i) {
        return sum(i) >= 360 && spread(i) <= 24;
    }

    /**
     * The sea, lit under the sky: blue or blue-grey, as the sky it reflects, not green or dark as land is, not as
     * bright as the sky and its haze at the horizon.
     */
    private boolean water(int i) {
        return b[i] >= r[i] + 20 && b[i] >= g[i] + 8 && sum(i) >= 90 && sum(i) <= 480 && !clear(i);
    }

    /** Grass, fields, forest: green. */
    private boolean green(int i) {
        return g[i] >= r[i] + 5 && g[i] >= b[i] + 10;
    }

    /** Sand: yellowish, light. */
    private boolean sand(int i) {
        return r[i] >= b[i] + 25 && g[i] >= b[i] + 10 && sum(i) >= 330;
    }

    /**
     * Red or pink: red well above green and blue, and not the yellow of sand or the brown of bark (green well
     * above blue).
     */
    private boolean redOrPink(int i) {
        return r[i] >= g[i] + 15 && r[i] >= b[i] + 15 && g[i] < b[i] + 20;
    }

    /** Built-up land: grey or brown, neither grass, sand, sea, sky nor cloud, and not dark. */
    private boolean builtUp(int i) {
        return !green(i) && !sand(i) && !water(i) && !skyBlue(i) && !cloud(i) && !clear(i) && sum(i) >= 200;
    }

    /** A tree's blot on water: dark, or green. */
    private boolean treeLike(int i) {
        return !water(i) && (sum(i) < 200 || green(i));
    }

    private interface Kind {
        boolean of(int i);
    }

    private double rowShare(int y, Kind kind) {
        int n = 0;
        for (int x = 0; x < width; x++) {
            if (kind.of(y * width + x)) n++;
        }
        return (double) n / width;
    }

    private double share(int top, int bottom, Kind kind) {
        int n = 0;
        for (int y = top; y < bottom; y++) {
            for (int x = 0; x < width; x++) {
                if (kind.of(y * width + x)) n++;
            }
        }
        return bottom > top ? (double) n / ((bottom - top) * width) : 0.0;
    }

    private static int percent(double share) {
        return (int) Math.round(100 * share);
    }

    // ---- The checks ----

    private boolean sky() {
        final int top = Math.max(1, height * 15 / 100), bottom = height - height * 30 / 100;
        final double up = share(0, top, i -> skyBlue(i) || cloud(i));
        final double down = share(bottom, height, i -> skyBlue(i) || cloud(i));
        System.out.printf("sky: sky or cloud %d %% of the top rows, %d %% of the bottom rows%n", percent(up), percent(down));
        return up >= 0.9 && down <= 0.02;
    }

    /** The rows that are sky from the top down (at least 90 % sky or cloud); 0 when the top row is not. */
    private int skyRows() {
        int y = 0;
        while (y < height && rowShare(y, i -> skyBlue(i) || cloud(i)) >= 0.9) y++;
        return y;
    }

    private boolean clouds() {
        final int rows = skyRows();
        final double white = share(0, rows, this::cloud);
        System.out.printf("clouds: %d rows of sky, %.1f %% of them white cloud%n", rows, 100 * white);
        return rows >= height / 10 && white >= 0.01;
    }

    /** The rows of the sea: at least 80 % water. */
    private boolean[] seaRows() {
        final boolean[] rows = new boolean[height];
        for (int y = 0; y < height; y++) rows[y] = rowShare(y, this::water) >= 0.8;
        return rows;
    }

    private static int count(boolean[] rows) {
        int n = 0;
        for (boolean row : rows) {
            if (row) n++;
        }
        return n;
    }

    private boolean sea() {
        final int rows = count(seaRows());
        final int landTop = height - height * 15 / 100;
        final double land = share(landTop, height, this::water);
        System.out.printf("sea: %d rows (%d %% of the frame) at least 80 %% sea-coloured; sea-coloured: %d %% of the "
                + "bottom rows%n", rows, percent((double) rows / height), percent(land));
        return rows >= height * 8 / 100 && land <= 0.2;
    }

    private boolean coast() {
        final boolean[] sea = seaRows();
        int first = -1, last = -1;
        for (int y = 0; y < height; y++) {
            if (sea[y]) {
                if (first < 0) first = y;
                last = y;
            }
        }
        if (first < 0) {
            System.out.println("coast: no sea in the frame");
            return false;
        }
        // From the horizon down: the longest run of rows mostly an opaque grey or white.
        int run = 0, longest = 0;
        for (int y = first; y < height; y++) {
            run = rowShare(y, this::greyWhite) >= 0.5 ? run + 1 : 0;
            longest = Math.max(longest, run);
        }
        // Below the sea: the rows until the land (with its beach) fills the row.
        int shore = last + 1;
        while (shore < height && rowShare(shore, i -> green(i) || sand(i) || sum(i) < 200) < 0.8) shore++;
        System.out.printf("coast: %d rows of opaque grey or white at most together; %d rows from the sea to the land%n",
                longest, shore - last - 1);
        return longest <= Math.max(2, height * 2 / 100) && shore - last - 1 <= height * 8 / 100;
    }

    private boolean trees() {
        final boolean[] sea = seaRows();
        int last = -1;
        for (int y = 0; y < height; y++) {
            if (sea[y]) last = y;
        }
        // The sea's rows, but for the few above the shore that the trees on the beach rise into.
        final int margin = Math.max(2, height * 3 / 100);
        int rows = 0, blots = 0;
        for (int y = 0; y <= last - margin; y++) {
            if (!sea[y]) continue;
            rows++;
            for (int x = 0; x < width; x++) {
                if (treeLike(y * width + x)) blots++;
            }
        }
        final double share = rows > 0 ? (double) blots / (rows * width) : 1.0;
        System.out.printf("trees on the sea: %d pixels in %d rows of sea (%.2f %%)%n", blots, rows, 100 * share);
        return rows >= height / 20 && share <= 0.002;
    }

    private boolean streaks() {
        // A pixel of the sea far lighter than the sea a few columns to each side of it, in the same row; a streak
        // shows at its edges as such pixels standing one above the other in many rows.
        final int step = 12, rows = Math.max(8, height / 30);
        int worst = 0, at = -1;
        for (int x = step; x < width - step; x++) {
            int n = 0;
            for (int y = 0; y < height; y++) {
                final int i = y * width + x;
                if (!water(i) || !water(i - step) || !water(i + step)) continue;
                if (2 * sum(i) - sum(i - step) - sum(i + step) >= 2 * 50) n++;
            }
            if (n > worst) {
                worst = n;
                at = x;
            }
        }
        System.out.printf("streaks: at most %d rows of sea with a pale streak in one column (at x %d)%n", worst, at);
        return worst < rows;
    }

    private boolean town() {
        // Its roofs and streets lie in a patch: a pixel counts with its eight neighbours grey or brown too, so
        // that the thin lines of the surf and the railway do not.
        final int top = skyRows();
        int n = 0;
        for (int y = Math.max(top, 1); y < height - 1; y++) {
            for (int x = 1; x < width - 1; x++) {
                boolean solid = true;
                for (int j = -1; j <= 1 && solid; j++) {
                    for (int i = -1; i <= 1 && solid; i++) solid = builtUp((y + j) * width + x + i);
                }
                if (solid) n++;
            }
        }
        final double share = (double) n / (width * height);
        System.out.printf("town: %.2f %% of the frame a patch of grey or brown land%n", 100 * share);
        return share >= 0.008;
    }

    private boolean land() {
        final int top = skyRows();
        int n = 0;
        for (int i = top * width; i < width * height; i++) {
            if (redOrPink(i)) n++;
        }
        final double share = (double) n / (width * height);
        System.out.printf("land: %d pixels of red or pink land (%.3f %% of the frame)%n", n, 100 * share);
        return share <= 0.0002;
    }

    private boolean smoke() {
        // The grass below the horizon, and its usual brightness.
        final int top = skyRows() + height / 20;
        final int[] sums = new int[width * height];
        int n = 0;
        for (int i = top * width; i < width * height; i++) {
            if (green(i)) sums[n++] = sum(i);
        }
        if (n < width * height / 4) {
            System.out.println("smoke: too little grass in the frame");
            return false;
        }
        final int[] sorted = Arrays.copyOf(sums, n);
        Arrays.sort(sorted);
        final int grass = sorted[n / 2];
        // Grass seen through smoke: lighter than the grass, still green. Opaque smoke: its own light grey, far
        // lighter than the grass and without its green.
        int through = 0, opaque = 0;
        for (int i = top * width; i < width * height; i++) {
            if (green(i) && sum(i) >= grass + 60) through++;
            if (spread(i) <= 30 && sum(i) >= grass + 250) opaque++;
        }
        final double seen = (double) through / (width * height);
        System.out.printf("smoke: %.1f %% of the frame grass lightened by smoke (grass %d), %d pixels of opaque smoke "
                + "against %d%n", 100 * seen, grass, opaque, through);
        return seen >= 0.004 && opaque <= through / 20;
    }

    private boolean crate() {
        // The crate's wood: brown.
        int left = width, right = -1, top = height, bottom = -1, n = 0;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                final int i = y * width + x;
                if (brown(i)) {
                    left = Math.min(left, x);
                    right = Math.max(right, x);
                    top = Math.min(top, y);
                    bottom = Math.max(bottom, y);
                    n++;
                }
            }
        }
        if (n < 40) {
            System.out.printf("crate: %d pixels of wood, not enough to tell its faces%n", n);
            return false;
        }
        // Its side faces: the lower half of its outline (the lid above), left and right of its nearest edge
        // in the middle.
        final int middle = (left + right) / 2, from = (top + bottom) / 2;
        final double a = brightness(left, middle - 1, from, bottom), c = brightness(middle + 2, right, from, bottom);
        final double ratio = Math.max(a, c) / Math.max(1.0, Math.min(a, c));
        // Seen corner-on from a little above, a cube's outline is about as high as it is wide, unless the
        // picture is stretched.
        final double shape = (double) (right - left + 1) / (bottom - top + 1);
        System.out.printf("crate: %d pixels of wood, %d x %d; its side faces' brightness %.0f and %.0f (%.2f times)%n",
                n, right - left + 1, bottom - top + 1, a, c, ratio);
        return ratio >= 1.2 && shape >= 0.9 && shape <= 1.25;
    }

    private boolean brown(int i) {
        return r[i] >= g[i] + 12 && g[i] >= b[i] + 8 && r[i] - b[i] >= 30 && r[i] >= 50;
    }

    /** The mean brightness (r + g + b) of the brown pixels in the box. */
    private double brightness(int x0, int x1, int y0, int y1) {
        long total = 0;
        int n = 0;
        for (int y = y0; y <= y1; y++) {
            for (int x = Math.max(0, x0); x <= Math.min(width - 1, x1); x++) {
                final int i = y * width + x;
                if (brown(i)) {
                    total += sum(i);
                    n++;
                }
            }
        }
        return n > 0 ? (double) total / n : 0.0;
    }
}
