#pragma once

#include <string>

// Decimal text of an int as a standard text stream writes it: "-5", "0", "15".
std::string int2str(const int& value);
