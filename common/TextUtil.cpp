/*
 * Turns an int into text through a stream local to each call.
 */
#include "common/TextUtil.h"

#include <sstream>

std::string int2str(const int& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
