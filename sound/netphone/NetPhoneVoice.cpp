/*
 * Owns the one shared sound object that all receivers play in, and wraps the receivers' operations
 * in the render lock. The first newReceiver() builds the preset and its object; later calls reuse
 * them.
 */
#include "netphone/NetPhoneVoice.h"

#include "device/RenderLock.h"
#include "mix/Mixer.h"
#include "netphone/Receiver.h"
#include "scene/SoundObject.h"
#include "source/SoundSource.h"

namespace snd {

namespace {

SoundSource* shared = nullptr;
SoundObject* sharedObject = nullptr;

SoundObject* ensureObject() {
    if (sharedObject) return sharedObject;
    if (!shared) {
        shared = new SoundSource("$netphone");
        shared->setProperties(1, kPropertyNetPhone);
    }
    sharedObject = dynamic_cast<SoundObject*>(shared->newObject(0));
    // The preset is kept even when it gives no sound object, so the next receiver tries again
    // without making a second preset.
    if (!sharedObject) return nullptr;
    sharedObject->acquire();
    sharedObject->setMixerFormat(8000, 1);
    return sharedObject;
}

}  // namespace

SoundObject* netPhoneObject() { return sharedObject; }

void playNetPhoneObject() {
    if (sharedObject && !sharedObject->isPlaying()) sharedObject->play();
}

Receiver* newReceiver() {
    // The shared object's mixer may be playing: the new receiver joins it
    // and starts under the render lock.
    RenderRegion locked;
    SoundObject* object = ensureObject();
    Receiver* receiver = new Receiver;
    // Without a sound object the receiver is still returned: it can take packets, but it was added
    // to no mixer here.
    if (object) {
        object->addStream(receiver);
        receiver->play(0);
        object->play();
    }
    return receiver;
}

void putReceived(Receiver* receiver, const uint8_t* bytes, int32_t length) {
    RenderRegion locked;
    // The lock keeps the renderer from reading the bit stream while a packet is being appended.
    receiver->put(bytes, length);
}

void resetReceiver(Receiver* receiver) {
    RenderRegion locked;
    receiver->reset();
}

void deleteReceiver(Receiver* receiver) {
    RenderRegion locked;
    delete receiver;
}

}  // namespace snd
