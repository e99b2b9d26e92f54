/*
 * Splits CSV text into rows of fields in one pass over the characters, tracking whether it is
 * inside quotes and whether the current field has taken an unquoted character yet.
 */
#include "resources/CSV.h"

namespace sprout {

std::vector<CSV::Row> CSV::Decode(std::string_view text) {
  std::vector<Row> rows;
  Row row;
  std::string field;
  bool fieldStart = true;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    if (c == '\r') {
      if (!field.empty() || fieldStart) row.push_back(field);
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      fieldStart = true;
    } else if (c == '"' && fieldStart) {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      fieldStart = true;
    } else {
      field += c;
      fieldStart = false;
    }
  }
  // Text without a final carriage return still yields its last row, and a trailing comma adds an
  // empty field: "a," gives "a" and "".
  if (!field.empty() || (fieldStart && !row.empty())) row.push_back(field);
  if (!row.empty()) rows.push_back(std::move(row));
  return rows;
}

}  // namespace sprout
