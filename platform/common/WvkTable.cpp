/*
 * Keeps two copies of the side's table: a writable global and a constant one built at first use.
 */
#include "common/WvkTable.h"

namespace wvk {

GLTable gl = detail::SideTable();

const GLTable& SystemGL() {
    static const GLTable table = detail::SideTable();
    return table;
}

}  // namespace wvk
