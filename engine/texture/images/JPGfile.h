// Reader of JPEG files (three components, at most 4096 pixels each way)
// through libjpeg. It decodes forward only: strips must be read in order
// from row 0, and after a failure the file must be opened again.
#pragma once

#include "texture/images/Decoder.h"
#include "texture/images/JpegBlock.h"

class JPGfile : public Image_File {
public:
    bool Open(const char* name, DecoderEntry* entries) override;
    int Width() override;
    int Height() override;
    void Read(void* buffer, int size, int first, int count) override;

private:
    void RequireOpen() const override;

    JpegBlock jpeg;
};
