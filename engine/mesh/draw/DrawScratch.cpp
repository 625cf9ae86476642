/*
 * Allocates the one shared scratch record on first use and returns it by reference.
 */
#include "mesh/draw/DrawScratch.h"

#include <memory>

MeshDrawScratchRec& MeshDrawScratch() {
    static std::unique_ptr<MeshDrawScratchRec> scratch(new MeshDrawScratchRec);
    return *scratch;
}
