#pragma once

#include <map>
#include <string>
#include <vector>

// One result row: column name -> value as text (NULL as empty text), keyed by column name.
using SqliteRow = std::map<std::string, std::string>;
// Result rows in the order SQLite delivered them.
using SqliteRows = std::vector<SqliteRow>;
