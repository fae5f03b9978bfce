/*
 * Computes number times numerator over denominator in 64 bits, rounding the result. It returns -1
 * for a zero denominator or for a result outside the range of int.
 */
#include "base/WinTypes.h"

#include <cstdlib>
#include <limits>

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const long long product = static_cast<long long>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const unsigned long long p = std::llabs(product);
    const unsigned long long d = std::llabs(static_cast<long long>(denominator));
    // Example: 7 × 1 / 2 gives (7 + 1) / 2 = 4, and -7 × 1 / 2 gives -4.
    const unsigned long long q = (p + d / 2) / d; // half away from zero
    const long long result = negative ? -static_cast<long long>(q) : static_cast<long long>(q);
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}
