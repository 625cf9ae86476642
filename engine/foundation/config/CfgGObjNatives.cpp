// Natives of the host class com/qorvex/ux7/engine/CfgGObj.
#include "foundation/config/GenericSlider.h"
#include "foundation/config/SliderRegistry.h"
#include "foundation/host/NativeCall.h"

extern "C" {

// The peer of the first registered setting of that name (any letter case),
// made when it has none; null when no setting has the name.
JNIEXPORT jobject JNICALL Java_com_qorvex_ux7_engine_CfgGObj_FindByName(JNIEnv* env, jclass, jstring name) {
    return NativeCall(env, "find CfgGObj", jobject(nullptr), [env, name]() -> jobject {
        HostString text(env, name);
        GenericSlider* slider = SliderRegistry_FindByName(text.c_str());
        return slider ? slider->PeerWithLink() : nullptr;
    });
}

}  // extern "C"
