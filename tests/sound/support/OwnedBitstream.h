// A bit ring of the voice codec that the test owns: destroyed when it goes.
#pragma once

#include "lpcm/source/Bitstream.h"

#include <memory>

struct StreamDeleter {
    void operator()(bitstream* s) const { bitstreamDestroy(s); }
};
using Stream = std::unique_ptr<bitstream, StreamDeleter>;
