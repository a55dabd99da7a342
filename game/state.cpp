/*
 * Expands state_fields.h twice, first as definitions with start-up values, then as assignments in
 * ResetGameState; ARRAY elements are filled with type{}, so zero or false.
 */
#include "game/state.h"

#include <algorithm>
#include <iterator>

#include "game/lines.h"

#define FIELD(type, name, start) type name = start;
#define ARRAY(type, name, count) type name[count] = {};
#include "game/state_fields.h"
#undef FIELD
#undef ARRAY

void ResetGameState() {
#define FIELD(type, name, start) name = start;
#define ARRAY(type, name, count) std::fill(std::begin(name), std::end(name), type{});
#include "game/state_fields.h"
#undef FIELD
#undef ARRAY
}
