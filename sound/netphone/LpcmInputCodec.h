// The lpcm codec of the capture device: frames encode into a pending bit
// stream (a presence bit, then the frame), and getData moves them into net-
// phone packets (NetPhonePacket.h).
#pragma once

#include "lpcm/source/Lpcm.h"
#include "netphone/InputCodec.h"

namespace snd {

constexpr int32_t kLpcmCodecId = 1;

class LpcmInputCodec : public InputCodec {
public:
    // Raises "A invalid parameter was passed to function.\n" when a bit
    // stream cannot be made.
    LpcmInputCodec();
    ~LpcmInputCodec() override;
    LpcmInputCodec(const LpcmInputCodec&) = delete;
    LpcmInputCodec& operator=(const LpcmInputCodec&) = delete;

    int32_t codecId() const override { return kLpcmCodecId; }
    int32_t frameSize() const override { return kLpcmFrameSamples; }
    void resetStream() override;
    void putFrame(const float* frame) override;
    // Moves whole frames while the packet stays under 449 bits and, for a
    // host buffer shorter than a packet, while the packet still fits it;
    // the frames left wait for the next call.
    int32_t getData(uint8_t* buffer, int32_t length) override;
    bool readByte(uint8_t& byte) override;

    bitstream* pending() const { return pending_; }

private:
    bitstream* pending_ = nullptr;  // 1,024 bytes
    bitstream* packet_ = nullptr;   // 128 bytes
    LpcmEncoder encoder_;
};

}  // namespace snd
