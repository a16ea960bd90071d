#pragma once
// Decimal floating-point numbers from text, the same on every platform: the
// browser build's standard library (libc++ 14) has no floating-point
// std::from_chars. Accepts what from_chars accepts in its general format
// (an optional '-', digits with an optional point, an optional exponent) and
// nothing else: no leading '+' or space, no hexadecimal, no text after it.
#include <string_view>

namespace pool {

// True when the whole of `text` is one finite decimal number; sets `out`.
bool ParseFiniteDouble(std::string_view text, double& out);

}  // namespace pool
