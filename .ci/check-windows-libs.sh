#!/usr/bin/env bash
# Checks the Windows libraries of a cross build (default build-win32): libjpeg,
# FreeType and libmpg123 are linked in, not imported from a DLL, and the JPEG,
# TrueType and MP3 adapters are there with the library calls they make. The libraries cannot
# run here, so this looks at their import tables and symbols.
set -euo pipefail

bin="${1:-build-win32}/bin"
objdump=i686-w64-mingw32-objdump
nm=i686-w64-mingw32-nm

# The functions each library must define. Only the adapters call libjpeg,
# FreeType and libmpg123, so those libraries' functions are linked in only
# through them.
jpeg_symbols=(JpegBlock::Start JpegBlock::ReadStrip jpeg_CreateDecompress jpeg_read_header jpeg_read_scanlines
  TT_Open_Face TT_Get_Glyph_Pixmap FT_Open_Face FT_Outline_Get_Bitmap)
mp3_symbols=(snd::Mp3Decoder::create snd::Mp3Decoder::decode mpg123_new mpg123_feed mpg123_decode_frame)
declare -A kind=([ux7_core.dll]=jpeg [ux7_corep4.dll]=jpeg [hv_snd.dll]=mp3 [hv_snd_sse.dll]=mp3)

failed=0
for dll in ux7_core.dll ux7_corep4.dll hv_snd.dll hv_snd_sse.dll; do
  file="$bin/$dll"
  if [ ! -f "$file" ]; then echo "FAIL $dll: missing"; failed=1; continue; fi
  ok=1
  imports="$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ')"
  if grep -qiE 'jpeg|mpg123|freetype' <<<"$imports"; then
    echo "FAIL $dll imports a codec library: $imports"
    ok=0
  fi
  # Defined names without their parameter lists.
  defined="$("$nm" -C --defined-only "$file" | cut -d' ' -f3- | sed 's/(.*//' | sort -u)"
  if [ "${kind[$dll]}" = jpeg ]; then symbols=("${jpeg_symbols[@]}"); else symbols=("${mp3_symbols[@]}"); fi
  for symbol in "${symbols[@]}"; do
    if ! grep -qxF "$symbol" <<<"$defined"; then
      echo "FAIL $dll lacks $symbol"
      ok=0
    fi
  done
  if [ "$ok" = 1 ]; then
    if [ "${kind[$dll]}" = jpeg ]; then what="JPEG decoding and TrueType glyphs"; else what="MP3 decoding"; fi
    echo "ok   $dll: $what linked in; imports $imports"
  else
    failed=1
  fi
done
exit "$failed"
