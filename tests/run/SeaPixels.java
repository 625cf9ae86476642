import java.awt.image.BufferedImage;
import java.io.File;
import javax.imageio.ImageIO;

/**
 * Checks the run's last frame, where the camera looks west over the coast: the band of the frame where the sea
 * lies must be water-coloured, and the land in the frame's bottom rows must not be, so that the colour test
 * tells the sea from the land. Run as a source file: java SeaPixels.java FRAME.png; exit 0 when it holds.
 */
public final class SeaPixels {
    // Rows of the band as fractions of the height (the sea lies between the coast and the map's west edge).
    private static final double SEA_TOP = 0.37, SEA_BOTTOM = 0.42, LAND_TOP = 0.85;
    // The host window's clear colour (0.55, 0.7, 0.9).
    private static final int[] CLEAR = {140, 178, 230};

    public static void main(String[] args) throws Exception {
        BufferedImage image = ImageIO.read(new File(args[0]));
        if (image == null) throw new IllegalArgumentException(args[0] + " is not an image");
        final double sea = waterShare(image, SEA_TOP, SEA_BOTTOM), land = waterShare(image, LAND_TOP, 1.0);
        System.out.printf("water-coloured: %.0f %% of the sea's band, %.0f %% of the land's%n", 100 * sea, 100 * land);
        System.exit(sea >= 0.8 && land <= 0.2 ? 0 : 1);
    }

    /** The share of water-coloured pixels in the rows from top to bottom (fractions), the outer tenths left out. */
    private static double waterShare(BufferedImage image, double top, double bottom) {
        final int w = image.getWidth(), h = image.getHeight();
        int water = 0, all = 0;
        for (int y = (int) (top * h); y < Math.min(h, (int) Math.ceil(bottom * h)); y++) {
            for (int x = w / 10; x < w - w / 10; x++) {
                final int p = image.getRGB(x, y), r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                // The water lit under the sky, blue or blue-grey as the sky it reflects: not green and not
                // dark, as the land is, not as bright as the sky's haze at the horizon, and not the window's
                // clear colour, where nothing is drawn.
                final boolean clear = Math.abs(r - CLEAR[0]) <= 6 && Math.abs(g - CLEAR[1]) <= 6 && Math.abs(b - CLEAR[2]) <= 6;
                if (g <= Math.max(r, b) + 10 && r + g + b >= 150 && r + g + b <= 480 && !clear) water++;
                all++;
            }
        }
        return all == 0 ? 0.0 : (double) water / all;
    }
}
