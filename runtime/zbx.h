// The Zembrix runtime: every public header.
#pragma once

#include "runtime/arrays/array_operations.h"
#include "runtime/arrays/rt_array.h"
#include "runtime/core/error_state.h"
#include "runtime/core/program_entry.h"
#include "runtime/core/runtime_lifecycle.h"
#include "runtime/core/runtime_state.h"
#include "runtime/core/trace_log.h"
#include "runtime/files/directory_listing.h"
#include "runtime/files/rt_file.h"
#include "runtime/text/compare.h"
#include "runtime/text/concat.h"
#include "runtime/text/number_text.h"
#include "runtime/text/rt_string.h"
#include "runtime/text/string_functions.h"
#include "runtime/text/string_search.h"
#include "runtime/text/text_encoding.h"
