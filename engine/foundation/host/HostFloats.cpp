/*
 * Prints the warning from whichever thread flips the atomic flag first.
 */
#include "foundation/host/HostFloats.h"

#include "foundation/host/ErrorReport.h"

void NonFiniteWarning::Warn() {
    if (!warned_.exchange(true)) ErrWarning("%s: a value that is not a finite number is ignored", native_);
}
