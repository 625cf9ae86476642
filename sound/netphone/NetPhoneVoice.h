// The net phone's playing side as the host drives it: the shared "$netphone"
// preset (play mode 1, property 0x4000) with its one sound object at
// 8,000 Hz mono, made with the first receiver and kept for the library's
// life, and the receivers that play in it.
#pragma once

#include <cstdint>

namespace snd {

class Receiver;
class SoundObject;

// A new receiver in the shared object's mixer; the object plays.
Receiver* newReceiver();
// Appends a received packet (under the render lock).
void putReceived(Receiver* receiver, const uint8_t* bytes, int32_t length);
void resetReceiver(Receiver* receiver);
// Deletes the receiver with its stream and decoder, under the render lock,
// so that the stream service never renders it half gone.
void deleteReceiver(Receiver* receiver);
// Plays the shared object unless it plays.
void playNetPhoneObject();
// The shared object, or null before the first receiver.
SoundObject* netPhoneObject();

}  // namespace snd
