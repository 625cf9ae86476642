package com.qorvex.ux7.engine;

/** The bitmap utilities of the engine (8-bit palette BMP pictures to what it draws), as the host binds them. */
public class BmpUtils {
    public static native int squareSizeBMP8Pal(String path);

    public static native int RectSizeBMP8Pal(String path);

    public static native boolean BMP8Scale05(String in, String out);

    public static native boolean BMP8PalToTGA4(String bmp, String tga);

    public static native boolean BMP8PalTo2TGA4(String bmp, String tga1, String tga2);

    public static native boolean BMP8PalToTGA3(String bmp, String tga);

    public static native boolean BMP8Pal192x256ToTGA3(String bmp, String tga);

    public static native boolean BMP8PalTo4TGA4(String bmp, String maskFolder, String outFolder);
}
