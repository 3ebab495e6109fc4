// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/bessel_i0.h"

double bessel_i0(double x) {
    // I0(x) = sum over k of ((x / 2)^k / k!)^2; every term is positive, so the sum stops when a
    // term no longer changes it.
    const double half = x / 2.0;
    double root = 1.0;  // (x / 2)^k / k!
    double sum = 1.0;
    for (int k = 1; k < 500; ++k) {
        root *= half / k;
        const double term = root * root;
        if (sum + term == sum) {
            break;
        }
        sum += term;
    }
    return sum;
}
