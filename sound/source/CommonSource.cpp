/*
 * Ties the name entry to its source, then names it.
 */
#include "source/CommonSource.h"

namespace snd {

CommonSource::CommonSource(const char* name) : nameEntry_(this, 0) { nameEntry_.setName(name); }

}  // namespace snd
