// SPDX-License-Identifier: GPL-2.0-or-later
// The modified Bessel function of the first kind of order 0, by its power series: the speaker's
// synthesiser shapes its kernels with it, on every build (some C++ libraries lack
// std::cyl_bessel_i).
#pragma once

// I0(x) for |x| up to a few tens, to the precision of a double.
double bessel_i0(double x);
