// The objects of the DirectSound stand-in, shared by its two devices: the
// device, its buffers with their 3-D interfaces and property sets, and the
// listener. They answer from the device's script.
#include "platform/DirectSoundTest.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace dsx {

using Guard = std::lock_guard<std::recursive_mutex>;

// A buffer description without the 3-D algorithm (before DirectX 7).
constexpr DWORD kShortDescription = offsetof(DSBUFFERDESC, guid3DAlgorithm);

// Gives a null GUID as empty text and any other as upper-case hex in braces. Property keys and the
// script's replaced algorithms are looked up by this exact spelling. The text is 38 characters and
// a terminator, which fits the 40 bytes.
std::string GuidText(const GUID& guid) {
    if (guid == GUID_NULL) return "";
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(guid.Data1),
                  guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

namespace {

// The DS3D_DEFERRED settings wait for CommitDeferredSettings. A setting in
// effect at once is made after the device has played up to now (catchUp).
template <class Setter>
void apply3d(Buffer& buffer, DWORD apply, Setter&& set) {
    if (apply == DS3D_DEFERRED) {
        // The first deferred setting starts from the values in effect, so a commit changes only
        // what was set. Later ones add to the same pending set: a deferred position and then a
        // deferred minimum distance are committed together.
        if (!buffer.hasPending) buffer.pending = buffer.now;
        set(buffer.pending);
        buffer.hasPending = true;
    } else {
        set(buffer.now);
        // A setting made at once also goes into a waiting set; otherwise the next commit would
        // bring the old value back.
        if (buffer.hasPending) set(buffer.pending);
    }
}

// The listener has no flag for waiting values, and its commit copies the whole pending set. A
// setting made at once is therefore written to both sets, or the commit would undo it.
template <class Setter>
void applyListener(Listener& listener, DWORD apply, Setter&& set) {
    if (apply == DS3D_DEFERRED) {
        set(listener.pending);
    } else {
        set(listener.now);
        set(listener.pending);
    }
}

}  // namespace

// ---- Locked regions ----

LockedCopy LockedCopy::Take(const std::vector<uint8_t>& data, DWORD offset, DWORD count) {
    // Copies a region of the ring that may run past its end. With 100 bytes of data, offset 80 and
    // count 50, first is 20 and the other 30 bytes come from the start. The offset must lie inside
    // the data and the count must not exceed its size; Lock checks both.
    LockedCopy copy;
    copy.offset = offset;
    copy.first = std::min<DWORD>(count, static_cast<DWORD>(data.size()) - offset);
    copy.bytes.resize(count);
    std::memcpy(copy.bytes.data(), data.data() + offset, copy.first);
    std::memcpy(copy.bytes.data() + copy.first, data.data(), count - copy.first);
    return copy;
}

// Recognises a region by the pointers Lock handed out; the sizes may be smaller than what was
// locked. For 50 bytes split 20 and 30, part2 must be part1 + 20 with at most 30 bytes, or null
// with a count of 0.
bool LockedCopy::Matches(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) const {
    const uint8_t* base = bytes.data();
    const DWORD second = static_cast<DWORD>(bytes.size()) - first;
    if (part1 != base || bytes1 > first) return false;
    return part2 ? part2 == base + first && second > 0 && bytes2 <= second : bytes2 == 0;
}

// The first part returns to the offset it was taken from and the second to the start of the ring,
// as it exists only when the region wrapped. The counts must have passed Matches, which keeps them
// within the copy.
void LockedCopy::PutBack(std::vector<uint8_t>& data, DWORD bytes1, DWORD bytes2) const {
    std::memcpy(data.data() + offset, bytes.data(), bytes1);
    std::memcpy(data.data(), bytes.data() + first, bytes2);
}

// ---- Buffer ----

Buffer::Buffer(Device* device, const DSBUFFERDESC& description, const WAVEFORMATEX* wave)
    : desc(description), device_(device) {
    // The pointer belongs to the caller and may not outlive the call, so the format is kept in
    // formatBytes instead.
    desc.lpwfxFormat = nullptr;
    primary = (desc.dwFlags & DSBCAPS_PRIMARYBUFFER) != 0;
    if (wave) {
        // The cbSize bytes behind the header are kept too, so that GetFormat can return an
        // extended format whole and DuplicateSoundBuffer can pass it on. The format member holds
        // the header alone.
        size_t size = sizeof(WAVEFORMATEX) + wave->cbSize;
        formatBytes.assign(reinterpret_cast<const uint8_t*>(wave), reinterpret_cast<const uint8_t*>(wave) + size);
        format = *wave;
    }
    // A primary buffer has no data of its own, which is why Lock and SetCurrentPosition refuse it
    // and its cursors are reported from an empty ring.
    if (!primary) data.assign(desc.dwBufferBytes, 0);
}

// Each interface handed out adds to a count of its own and to the buffer's total, so the buffer
// stays referenced until its 3-D, property and listener interfaces are released as well.
HRESULT Buffer::QueryInterface(REFIID riid, void** object) {
    Guard guard(device_->lock);
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (riid == IID_IDirectSound3DListener) {
        // The script's failure takes precedence: when it is set, even a buffer that could not have
        // a listener answers with that code and not with E_NOINTERFACE.
        if (!primary || !is3d() || FAILED(device_->script.listener)) return FAILED(device_->script.listener) ? device_->script.listener : E_NOINTERFACE;
        // Both counts rise because Listener::Release gives back one reference on the listener and
        // one on the primary buffer.
        ++device_->listener.references;
        ++references;
        *object = static_cast<IDirectSound3DListener*>(&device_->listener);
        return S_OK;
    }
    if (riid == IID_IDirectSound3DBuffer) {
        if (primary || !is3d()) return E_NOINTERFACE;
        if (FAILED(device_->script.buffer3d)) return device_->script.buffer3d;
        ++threeDReferences;
        ++references;
        *object = static_cast<IDirectSound3DBuffer*>(&threeD_);
        return S_OK;
    }
    if (riid == IID_IKsPropertySet) {
        if (FAILED(device_->script.propertySet)) return device_->script.propertySet;
        ++propertyReferences;
        ++references;
        *object = static_cast<IKsPropertySet*>(&properties_);
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG Buffer::AddRef() {
    Guard guard(device_->lock);
    return static_cast<ULONG>(++references);
}

ULONG Buffer::Release() {
    // The device is read into a local first because forget may delete this buffer; the guard and
    // the return value must not depend on its members after that.
    Device* device = device_;
    Guard guard(device->lock);
    // A buffer kept as a record outlives its last reference, so a further Release finds the count
    // at 0 and must not take it below.
    if (references <= 0) return 0;
    int left = --references;
    if (left == 0) {
        playing = false;
        device->forget(this);
    }
    return static_cast<ULONG>(left);
}

HRESULT Buffer::GetCaps(LPDSBCAPS caps) {
    Guard guard(device_->lock);
    if (!caps) return E_INVALIDARG;
    if (FAILED(device_->script.bufferCaps)) return device_->script.bufferCaps;
    caps->dwSize = sizeof(DSBCAPS);
    caps->dwFlags = desc.dwFlags;
    // Taken from the data and not from the description, so a primary buffer reports 0 bytes.
    caps->dwBufferBytes = static_cast<DWORD>(data.size());
    caps->dwUnlockTransferRate = device_->script.unlockTransferRate;
    caps->dwPlayCpuOverhead = device_->script.playCpuOverhead;
    return DS_OK;
}

HRESULT Buffer::GetCurrentPosition(LPDWORD playCursorOut, LPDWORD writeCursorOut) {
    Guard guard(device_->lock);
    // The device plays up to now first, so that the cursor read below is current.
    device_->catchUp();
    if (lost) return DSERR_BUFFERLOST;
    if (playCursorOut) *playCursorOut = playCursor;
    if (writeCursorOut) {
        // While the buffer plays, the write cursor runs 16 frames ahead and wraps with the ring:
        // with 4-byte frames, 1000 bytes of data and the play cursor at 960, it is (960 + 64) %
        // 1000 = 24. When stopped, both cursors are equal.
        DWORD ahead = format.nBlockAlign ? format.nBlockAlign * 16u : 64u;
        *writeCursorOut = data.empty() ? 0 : static_cast<DWORD>((playCursor + (playing ? ahead : 0)) % data.size());
    }
    return DS_OK;
}

HRESULT Buffer::GetFormat(LPWAVEFORMATEX wave, DWORD sizeAllocated, LPDWORD sizeWritten) {
    Guard guard(device_->lock);
    const Script& s = device_->script;
    // Without a target this is a query for the size alone. A primary buffer gives the scripted
    // number, which need not agree with the bytes a later call copies.
    if (!wave) {
        if (FAILED(s.formatSize)) return s.formatSize;
        if (sizeWritten) *sizeWritten = primary ? s.formatSizeAnswer : static_cast<DWORD>(formatBytes.size());
        return DS_OK;
    }
    if (primary && FAILED(s.getFormat)) return s.getFormat;
    const uint8_t* bytes = formatBytes.data();
    size_t size = formatBytes.size();
    // A primary buffer is created without a format, so until SetFormat succeeds it answers with
    // the script's card format, header only.
    if (primary && formatBytes.empty()) {
        bytes = reinterpret_cast<const uint8_t*>(&s.cardFormat);
        size = sizeof(WAVEFORMATEX);
    }
    // The room must hold at least the WAVEFORMATEX header. A caller with room for no more than
    // that gets an extended format cut short, its cbSize still naming the bytes left out.
    if (sizeAllocated < std::min<size_t>(size, sizeof(WAVEFORMATEX))) return DSERR_INVALIDPARAM;
    size_t copied = std::min<size_t>(size, sizeAllocated);
    std::memcpy(wave, bytes, copied);
    if (sizeWritten) *sizeWritten = static_cast<DWORD>(copied);
    return DS_OK;
}

HRESULT Buffer::GetVolume(LPLONG out) {
    Guard guard(device_->lock);
    if (!out) return E_INVALIDARG;
    *out = volume;
    return DS_OK;
}

HRESULT Buffer::GetStatus(LPDWORD status) {
    Guard guard(device_->lock);
    if (!status) return E_INVALIDARG;
    DWORD s = 0;
    if (lost) s |= DSBSTATUS_BUFFERLOST;
    // Looping is reported only while the buffer plays, although the looping member keeps its value
    // after Stop.
    if (playing) s |= DSBSTATUS_PLAYING | (looping ? DSBSTATUS_LOOPING : 0);
    s |= (desc.dwFlags & DSBCAPS_LOCHARDWARE) ? DSBSTATUS_LOCHARDWARE : DSBSTATUS_LOCSOFTWARE;
    *status = s;
    return DS_OK;
}

HRESULT Buffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                     DWORD flags) {
    Guard guard(device_->lock);
    device_->catchUp();
    // The outputs are cleared before the checks that follow, so a caller whose lock is refused
    // does not keep old pointers.
    if (!part1 || !bytes1) return E_INVALIDARG;
    *part1 = nullptr;
    *bytes1 = 0;
    if (part2) *part2 = nullptr;
    if (bytes2) *bytes2 = 0;
    if (lost) return DSERR_BUFFERLOST;
    if (primary || data.empty()) return DSERR_INVALIDCALL;
    const DWORD size = static_cast<DWORD>(data.size());
    // The two flags replace the caller's size and offset, so they must be handled before the range
    // checks. GetCurrentPosition takes the device lock a second time, which the recursive mutex
    // allows.
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
    if (flags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
    if (offset >= size || bytes > size || bytes == 0) return DSERR_INVALIDPARAM;
    // A region that wraps comes in two parts, so it is refused when the caller gave nowhere to put
    // the second. For 1000 bytes of data, offset 900 with 100 bytes needs one part and with 101
    // needs two.
    if (bytes > size - offset && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
    // In place, the caller gets pointers into the data itself: its writes count at once, and no
    // entry is added to lockedCopies, which Unlock takes as the sign of such a lock.
    if (device_->script.lockInPlace) {
        const DWORD first = std::min(bytes, size - offset);
        *part1 = data.data() + offset;
        *bytes1 = first;
        if (bytes > first) {
            *part2 = data.data();
            *bytes2 = bytes - first;
        }
        ++locks;
        return DS_OK;
    }
    // Otherwise the caller writes into a copy, and the data changes only when Unlock puts it back.
    // The pointers are taken from the stored copy, since Unlock compares against that one.
    lockedCopies.push_back(LockedCopy::Take(data, offset, bytes));
    LockedCopy& copy = lockedCopies.back();
    *part1 = copy.bytes.data();
    *bytes1 = copy.first;
    if (bytes > copy.first) {
        *part2 = copy.bytes.data() + copy.first;
        *bytes2 = bytes - copy.first;
    }
    ++locks;
    return DS_OK;
}

// Playing starts from the present cursor, so Play after Stop resumes. On a buffer that already
// plays, it changes only the looping mode.
HRESULT Buffer::Play(DWORD, DWORD, DWORD flags) {
    Guard guard(device_->lock);
    device_->catchUp();
    if (lost) return DSERR_BUFFERLOST;
    playing = true;
    looping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT Buffer::SetCurrentPosition(DWORD position) {
    Guard guard(device_->lock);
    device_->catchUp();
    if (lost) return DSERR_BUFFERLOST;
    if (data.empty()) return DSERR_INVALIDCALL;
    if (position >= data.size()) return DSERR_INVALIDPARAM;
    playCursor = position;
    mixPosition = 0.0;
    return DS_OK;
}

// The bytes stored here replace the card format in what GetFormat answers for the primary buffer.
HRESULT Buffer::SetFormat(LPCWAVEFORMATEX wave) {
    Guard guard(device_->lock);
    if (!primary) return DSERR_INVALIDCALL;
    if (!wave) return DSERR_INVALIDPARAM;
    if (FAILED(device_->script.setFormat)) return device_->script.setFormat;
    size_t size = sizeof(WAVEFORMATEX) + wave->cbSize;
    formatBytes.assign(reinterpret_cast<const uint8_t*>(wave), reinterpret_cast<const uint8_t*>(wave) + size);
    format = *wave;
    return DS_OK;
}

HRESULT Buffer::SetVolume(LONG value) {
    Guard guard(device_->lock);
    if (!(desc.dwFlags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (value > DSBVOLUME_MAX || value < DSBVOLUME_MIN) return DSERR_INVALIDPARAM;
    // What is already due must be played at the old volume before the new one is stored.
    device_->catchUp();
    volume = value;
    return DS_OK;
}

HRESULT Buffer::Stop() {
    Guard guard(device_->lock);
    // The device catches up while the buffer still counts as playing, so the cursor stops where
    // playback has reached and stays there for the next Play.
    device_->catchUp();
    playing = false;
    return DS_OK;
}

// Looks first for a copy made by Lock and writes it back; failing that, accepts a region inside
// the data if locks are made in place. Each success lowers the count of open locks, and with none
// open the call is refused.
HRESULT Buffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) {
    Guard guard(device_->lock);
    if (locks <= 0) return DSERR_INVALIDCALL;
    // Each lock has its own copy, so overlapping regions may be unlocked in any order; where they
    // overlap, the one unlocked last decides the data.
    const auto copy = std::find_if(lockedCopies.begin(), lockedCopies.end(), [&](const LockedCopy& c) {
        return c.Matches(part1, bytes1, part2, bytes2);
    });
    if (copy == lockedCopies.end()) {
        // A region handed out in place (Script::lockInPlace).
        const auto inside = [this](LPVOID p, DWORD n) {
            if (!p) return n == 0;
            const uint8_t* b = static_cast<const uint8_t*>(p);
            return b >= data.data() && b + n <= data.data() + data.size();
        };
        if (!device_->script.lockInPlace || !inside(part1, bytes1) || !inside(part2, bytes2))
            return DSERR_INVALIDPARAM;
        // The caller wrote into the data directly, so there is nothing to copy back.
        --locks;
        return DS_OK;
    }
    // What was due before the written bytes arrive plays what the buffer
    // held until now.
    device_->catchUp();
    copy->PutBack(data, bytes1, bytes2);
    lockedCopies.erase(copy);
    --locks;
    return DS_OK;
}

HRESULT Buffer::Restore() {
    Guard guard(device_->lock);
    if (FAILED(device_->script.restore)) return device_->script.restore;
    // Only the lost state is cleared; the data, the cursor and the playing state stay as they
    // were.
    lost = false;
    return DS_OK;
}

// ---- 3-D interface ----

HRESULT Buffer::ThreeD::QueryInterface(REFIID riid, void** object) { return owner_->QueryInterface(riid, object); }

// Counts for the interface and for the buffer, and returns the buffer's total, not the interface's
// own count.
ULONG Buffer::ThreeD::AddRef() {
    Guard guard(owner_->device_->lock);
    ++owner_->threeDReferences;
    return static_cast<ULONG>(++owner_->references);
}

// The interface's own count is lowered first, because the owner's Release may delete the buffer
// and this interface with it.
ULONG Buffer::ThreeD::Release() {
    {
        Guard guard(owner_->device_->lock);
        if (owner_->threeDReferences > 0) --owner_->threeDReferences;
    }
    return owner_->Release();
}

HRESULT Buffer::ThreeD::SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
    Guard guard(owner_->device_->lock);
    // A setting in effect at once needs the device brought up to now, so that the time already due
    // uses the old values. A deferred one changes nothing yet and leaves this to
    // CommitDeferredSettings. The other setters of both 3-D interfaces follow the same rule.
    if (apply != DS3D_DEFERRED) owner_->device_->catchUp();
    apply3d(*owner_, apply, [&](Buffer3dValues& v) { v.cone = {x, y, z}; });
    return DS_OK;
}

HRESULT Buffer::ThreeD::SetMaxDistance(D3DVALUE distance, DWORD apply) {
    Guard guard(owner_->device_->lock);
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (!(distance > 0.0f)) return DSERR_INVALIDPARAM;
    if (apply != DS3D_DEFERRED) owner_->device_->catchUp();
    apply3d(*owner_, apply, [&](Buffer3dValues& v) { v.maxDistance = distance; });
    return DS_OK;
}

HRESULT Buffer::ThreeD::SetMinDistance(D3DVALUE distance, DWORD apply) {
    Guard guard(owner_->device_->lock);
    // The value is not compared with the maximum distance, so the two may be set in either order.
    if (!(distance > 0.0f)) return DSERR_INVALIDPARAM;
    if (apply != DS3D_DEFERRED) owner_->device_->catchUp();
    apply3d(*owner_, apply, [&](Buffer3dValues& v) { v.minDistance = distance; });
    return DS_OK;
}

HRESULT Buffer::ThreeD::SetMode(DWORD mode, DWORD apply) {
    Guard guard(owner_->device_->lock);
    // DS3DMODE_DISABLE is the highest of the three modes, so one comparison covers the range.
    if (mode > DS3DMODE_DISABLE) return DSERR_INVALIDPARAM;
    if (apply != DS3D_DEFERRED) owner_->device_->catchUp();
    apply3d(*owner_, apply, [&](Buffer3dValues& v) { v.mode = mode; });
    return DS_OK;
}

HRESULT Buffer::ThreeD::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
    Guard guard(owner_->device_->lock);
    if (apply != DS3D_DEFERRED) owner_->device_->catchUp();
    apply3d(*owner_, apply, [&](Buffer3dValues& v) { v.position = {x, y, z}; });
    return DS_OK;
}

HRESULT Buffer::ThreeD::SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
    Guard guard(owner_->device_->lock);
    if (apply != DS3D_DEFERRED) owner_->device_->catchUp();
    apply3d(*owner_, apply, [&](Buffer3dValues& v) { v.velocity = {x, y, z}; });
    return DS_OK;
}

// ---- Property set ----

HRESULT Buffer::Properties::QueryInterface(REFIID riid, void** object) {
    return owner_->QueryInterface(riid, object);
}

ULONG Buffer::Properties::AddRef() {
    Guard guard(owner_->device_->lock);
    ++owner_->propertyReferences;
    return static_cast<ULONG>(++owner_->references);
}

// As with the 3-D interface, the own count goes down before the buffer's Release, which may delete
// both.
ULONG Buffer::Properties::Release() {
    {
        Guard guard(owner_->device_->lock);
        if (owner_->propertyReferences > 0) --owner_->propertyReferences;
    }
    return owner_->Release();
}

// An unsupported property answers E_NOINTERFACE here but E_FAIL in Set. The script's refused list
// is not consulted, so a property that cannot be set can still be read.
HRESULT Buffer::Properties::Get(REFGUID set, ULONG id, LPVOID, ULONG, LPVOID out, ULONG length, ULONG* returned) {
    Guard guard(owner_->device_->lock);
    PropertyKey key{GuidText(set), id};
    if (!owner_->device_->script.supported.count(key)) return E_NOINTERFACE;
    if (!out) return E_INVALIDARG;
    return owner_->device_->getProperty(*owner_, key, out, length, returned);
}

HRESULT Buffer::Properties::Set(REFGUID set, ULONG id, LPVOID, ULONG, LPVOID in, ULONG length) {
    Guard guard(owner_->device_->lock);
    PropertyKey key{GuidText(set), id};
    const Script& s = owner_->device_->script;
    if (!s.supported.count(key) || s.refused.count(key)) return E_FAIL;
    // A null value is allowed with length 0 and then stores an empty value.
    if (!in && length) return E_INVALIDARG;
    owner_->device_->catchUp();
    return owner_->device_->setProperty(*owner_, key, in, length);
}

// Support is reported for both reading and writing whenever the property is in the supported list.
// One that is also in the refused list still reports both and fails only in Set.
HRESULT Buffer::Properties::QuerySupport(REFGUID set, ULONG id, ULONG* support) {
    Guard guard(owner_->device_->lock);
    if (!support) return E_INVALIDARG;
    *support = owner_->device_->script.supported.count(PropertyKey{GuidText(set), id})
                   ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET
                   : 0;
    return *support ? S_OK : E_NOINTERFACE;
}

// ---- Listener ----

HRESULT Listener::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    return E_NOINTERFACE;
}

// Every reference on the listener also holds the primary buffer. The listener itself is part of
// the device and is not deleted by its count.
ULONG Listener::AddRef() {
    Guard guard(device_->lock);
    ++references;
    if (device_->primaryBuffer) device_->primaryBuffer->AddRef();
    return static_cast<ULONG>(references);
}

ULONG Listener::Release() {
    Guard guard(device_->lock);
    if (references <= 0) return 0;
    // The listener's count is lowered before the primary buffer is released, as that call may
    // delete the buffer and clear the device's pointer to it.
    int left = --references;
    if (device_->primaryBuffer) device_->primaryBuffer->Release();
    return static_cast<ULONG>(left);
}

HRESULT Listener::SetDistanceFactor(D3DVALUE factor, DWORD apply) {
    Guard guard(device_->lock);
    if (apply != DS3D_DEFERRED) device_->catchUp();
    applyListener(*this, apply, [&](Values& v) { v.distanceFactor = factor; });
    // Records, in order, which factors were set with DS3D_IMMEDIATE. Position, velocity and
    // orientation leave no such entry.
    if (apply == DS3D_IMMEDIATE) immediate.push_back("distance");
    return DS_OK;
}

HRESULT Listener::SetDopplerFactor(D3DVALUE factor, DWORD apply) {
    Guard guard(device_->lock);
    if (apply != DS3D_DEFERRED) device_->catchUp();
    applyListener(*this, apply, [&](Values& v) { v.dopplerFactor = factor; });
    if (apply == DS3D_IMMEDIATE) immediate.push_back("doppler");
    return DS_OK;
}

HRESULT Listener::SetRolloffFactor(D3DVALUE factor, DWORD apply) {
    Guard guard(device_->lock);
    if (apply != DS3D_DEFERRED) device_->catchUp();
    applyListener(*this, apply, [&](Values& v) { v.rolloffFactor = factor; });
    if (apply == DS3D_IMMEDIATE) immediate.push_back("rolloff");
    return DS_OK;
}

HRESULT Listener::SetOrientation(D3DVALUE xFront, D3DVALUE yFront, D3DVALUE zFront, D3DVALUE xTop, D3DVALUE yTop,
                                 D3DVALUE zTop, DWORD apply) {
    Guard guard(device_->lock);
    if (apply != DS3D_DEFERRED) device_->catchUp();
    applyListener(*this, apply,
                  [&](Values& v) { v.orientation = {xFront, yFront, zFront, xTop, yTop, zTop}; });
    return DS_OK;
}

HRESULT Listener::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
    Guard guard(device_->lock);
    if (apply != DS3D_DEFERRED) device_->catchUp();
    applyListener(*this, apply, [&](Values& v) { v.position = {x, y, z}; });
    return DS_OK;
}

HRESULT Listener::SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
    Guard guard(device_->lock);
    if (apply != DS3D_DEFERRED) device_->catchUp();
    applyListener(*this, apply, [&](Values& v) { v.velocity = {x, y, z}; });
    return DS_OK;
}

HRESULT Listener::CommitDeferredSettings() {
    Guard guard(device_->lock);
    // What is due is played under the old settings; then the listener and the buffers change
    // together under one lock.
    device_->catchUp();
    now = pending;
    ++commits;
    for (Buffer* b : device_->buffers) {
        // Released buffers may still be listed as records and are left alone. Clearing the flag
        // makes the next deferred setting start again from the values now in effect.
        if (b->hasPending && !b->isReleased()) {
            b->now = b->pending;
            b->hasPending = false;
        }
    }
    return DS_OK;
}

// ---- Device ----

Device::Device(const Script& s, bool keepRecords) : script(s), keepRecords_(keepRecords) {}

// Deletes what is still listed: released buffers too when records are kept, otherwise those that
// were never fully released.
Device::~Device() {
    for (Buffer* b : buffers) delete b;
}

HRESULT Device::QueryInterface(REFIID, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Device::AddRef() {
    Guard guard(lock);
    return static_cast<ULONG>(++references);
}

ULONG Device::Release() {
    int left;
    {
        // The guard ends before the deletion below, because the mutex is a member of the device
        // and must not be destroyed while held. The release hook therefore runs without the lock
        // as well. A device that keeps records is not deleted here and is left to its owner.
        Guard guard(lock);
        if (references <= 0) return 0;
        left = --references;
    }
    if (left == 0) {
        onRelease();
        if (!keepRecords_) delete this;
    }
    return static_cast<ULONG>(left);
}

HRESULT Device::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER out, LPUNKNOWN) {
    Guard guard(lock);
    if (!out || !desc) return DSERR_INVALIDPARAM;
    *out = nullptr;
    // DirectSound takes the sizes of its own layout only: the whole
    // description, or the DirectX 3 one without the algorithm (36 and 20
    // bytes on the 32-bit target, 40 and 24 on a 64-bit one).
    if (desc->dwSize != kShortDescription && desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    // At least one SetCooperativeLevel call must have succeeded before a buffer can be created.
    if (levels.empty()) return DSERR_PRIOLEVELNEEDED;
    const bool primary = (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0;
    if (primary) {
        if (desc->dwBufferBytes || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
        if (FAILED(script.primary)) return script.primary;
        // There is one live primary buffer per device. A further request gets the same object with
        // one more reference, and its description is not applied.
        if (primaryBuffer && !primaryBuffer->isReleased()) {
            primaryBuffer->AddRef();
            *out = primaryBuffer;
            return DS_OK;
        }
        primaryBuffer = new Buffer(this, *desc, nullptr);
        buffers.push_back(primaryBuffer);
        *out = primaryBuffer;
        return DS_OK;
    }
    const WAVEFORMATEX* wave = desc->lpwfxFormat;
    // The data must be a whole number of frames: with 4-byte frames 1000 bytes pass and 1002 are
    // refused. The test for a zero frame size has to come before the division.
    if (!wave || desc->dwBufferBytes < 4 || wave->nBlockAlign == 0 || desc->dwBufferBytes % wave->nBlockAlign)
        return DSERR_INVALIDPARAM;
    if (wave->wFormatTag != WAVE_FORMAT_PCM && wave->wFormatTag != WAVE_FORMAT_EXTENSIBLE) return DSERR_BADFORMAT;
    // Counts down the scripted failures: a value of 2 fails the next two requests and lets the
    // third through. Requests refused by the checks above do not use one up.
    if (script.failSecondary > 0) {
        --script.failSecondary;
        return DSERR_ALLOCATED;
    }
    HRESULT result = DS_OK;
    // DS_NO_VIRTUALIZATION is a success code, so the buffer is created all the same. The algorithm
    // is read only from a full description, as the short one ends before it.
    if (desc->dwSize == sizeof(DSBUFFERDESC) && (desc->dwFlags & DSBCAPS_CTRL3D) &&
        script.replacedAlgorithms.count(GuidText(desc->guid3DAlgorithm)))
        result = DS_NO_VIRTUALIZATION;
    Buffer* buffer = new Buffer(this, *desc, wave);
    if (desc->dwSize == kShortDescription) buffer->desc.guid3DAlgorithm = GUID_NULL;
    buffers.push_back(buffer);
    *out = buffer;
    return result;
}

namespace {

// Nothing lives at this address: a write through it is an access fault.
int* volatile nowhere = nullptr;

// The scripted driver fault. Deliberately a store through null, left to the
// fault guard as a driver's fault is: the sanitizer build's null check would
// report it first.
__attribute__((no_sanitize("null"), noinline)) void DriverFault() { *nowhere = 1; }

}  // namespace

HRESULT Device::GetCaps(LPDSCAPS caps) {
    bool fault;
    {
        Guard guard(lock);
        fault = script.capsFault;
    }
    // Outside the lock, which the fault would leave held.
    if (fault) DriverFault();
    Guard guard(lock);
    if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
    if (FAILED(script.caps)) return script.caps;
    *caps = script.capsRecord;
    // The size is set again because the scripted record has just overwritten it with its own.
    caps->dwSize = sizeof(DSCAPS);
    return DS_OK;
}

HRESULT Device::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPLPDIRECTSOUNDBUFFER duplicate) {
    Guard guard(lock);
    if (!original || !duplicate) return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    if (FAILED(script.duplicate)) return script.duplicate;
    Buffer* from = static_cast<Buffer*>(original);
    if (from->primary) return DSERR_INVALIDCALL;
    DSBUFFERDESC desc = from->desc;
    Buffer* copy = new Buffer(this, desc, reinterpret_cast<const WAVEFORMATEX*>(from->formatBytes.data()));
    // The duplicate gets its own copy of the bytes, so later writes to one buffer do not reach the
    // other. Volume, cursor and 3-D values are not taken over.
    copy->data = from->data;
    copy->duplicateOf = true;
    buffers.push_back(copy);
    *duplicate = copy;
    return DS_OK;
}

HRESULT Device::SetCooperativeLevel(HWND window, DWORD level) {
    Guard guard(lock);
    HRESULT result = level == DSSCL_PRIORITY ? script.priorityLevel
                     : level == DSSCL_NORMAL ? script.normalLevel
                                             : DSERR_INVALIDPARAM;
    levels.emplace_back(window, level);
    // A failed call leaves no entry, so it does not satisfy CreateSoundBuffer's demand for a
    // level.
    if (FAILED(result)) levels.pop_back();
    return result;
}

HRESULT Device::GetSpeakerConfig(LPDWORD config) {
    Guard guard(lock);
    if (!config) return DSERR_INVALIDPARAM;
    if (FAILED(script.speakerConfig)) return script.speakerConfig;
    *config = script.speakers;
    return DS_OK;
}

HRESULT Device::SetSpeakerConfig(DWORD config) {
    Guard guard(lock);
    // Each call is recorded, and GetSpeakerConfig answers with the latest value from then on.
    speakerConfigsSet.push_back(config);
    script.speakers = config;
    return DS_OK;
}

// Fills exactly the length asked for, cutting a longer value and padding a shorter one with zeros:
// 4 stored bytes read with length 8 give those 4, then 4 zeros, and report 8. A property never set
// on this buffer reads as zeros.
HRESULT Device::getProperty(Buffer& buffer, const PropertyKey& key, void* out, ULONG length, ULONG* returned) {
    const auto found = buffer.properties.find(key);
    std::vector<uint8_t> value = found != buffer.properties.end() ? found->second : std::vector<uint8_t>(length, 0);
    value.resize(length, 0);
    std::memcpy(out, value.data(), length);
    if (returned) *returned = length;
    return S_OK;
}

HRESULT Device::setProperty(Buffer& buffer, const PropertyKey& key, const void* in, ULONG length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(in);
    buffer.properties[key] = std::vector<uint8_t>(bytes, bytes + length);
    return S_OK;
}

void Device::Advance(Buffer* buffer, DWORD bytes) {
    Guard guard(lock);
    if (!buffer || !buffer->playing || buffer->data.empty()) return;
    const uint64_t size = buffer->data.size();
    // The sum is made in 64 bits so that a large step cannot overflow before it is compared with
    // the size.
    uint64_t next = uint64_t{buffer->playCursor} + bytes;
    if (next >= size) {
        // With 1000 bytes, the cursor at 900 and a step of 250, a looping buffer goes on at 1150 %
        // 1000 = 150, while any other stops with its cursor back at 0.
        if (!buffer->looping) {
            buffer->playing = false;
            buffer->playCursor = 0;
            return;
        }
        next %= size;
    }
    buffer->playCursor = static_cast<DWORD>(next);
}

std::vector<Buffer*> Device::liveSecondaries() {
    Guard guard(lock);
    std::vector<Buffer*> live;
    for (Buffer* b : buffers)
        if (!b->primary && !b->isReleased()) live.push_back(b);
    return live;
}

// Includes released buffers, which remain listed only when the device keeps records. The order is
// that of creation.
std::vector<Buffer*> Device::secondaries() {
    Guard guard(lock);
    std::vector<Buffer*> all;
    for (Buffer* b : buffers)
        if (!b->primary) all.push_back(b);
    return all;
}

// Called from Buffer::Release with the lock held. When records are kept, the released buffer stays
// listed and may still be primaryBuffer, hence the isReleased test in CreateSoundBuffer.
void Device::forget(Buffer* buffer) {
    if (keepRecords_) return;
    // Both references to the buffer go before the deletion: the listener and CreateSoundBuffer use
    // primaryBuffer, and the device's destructor deletes whatever is listed.
    if (buffer == primaryBuffer) primaryBuffer = nullptr;
    buffers.erase(std::remove(buffers.begin(), buffers.end(), buffer), buffers.end());
    delete buffer;
}

}  // namespace dsx
