#!/usr/bin/env python3
"""The double pass's polynomial for algo/Sine.cpp: sin(pi f) / f as a polynomial in s = f^2 for
|f| up to 0.5045, fitted for the least relative error (Remez exchange in 60 digits), coefficients
rounded to doubles. Prints the coefficients and the relative error of f x p(f^2) evaluated in
IEEE double exactly as the kernel does (Estrin's order), measured against sin(pi f) in 40 digits
on a dense grid of doubles f, small ones included. Needs python3-mpmath.

usage: sine_fit.py [TERMS [GRID]]   (defaults 7 and 2^18)
"""
import random
import sys

from mpmath import cos, log, lu_solve, matrix, mp, mpf, pi, sin, sqrt

LIMIT = mpf("0.5045")


def target(s):
    if s == 0:
        return +pi
    r = sqrt(s)
    return sin(pi * r) / r


def remez(n, rounds=30):
    top = LIMIT * LIMIT
    m = n + 1
    xs = [top * (1 - cos(pi * i / (m - 1))) / 2 for i in range(m)]
    for _ in range(rounds):
        a = matrix(m, m)
        b = matrix(m, 1)
        for i, x in enumerate(xs):
            for j in range(n):
                a[i, j] = x**j
            a[i, n] = (-1) ** i * target(x)
            b[i] = target(x)
        sol = lu_solve(a, b)
        c = [sol[j] for j in range(n)]
        grid = [top * i / 4000 for i in range(4001)]
        err = [(sum(c[j] * x**j for j in range(n)) - target(x)) / target(x) for x in grid]
        extrema = [0] + [i for i in range(1, 4000)
                         if (err[i] - err[i - 1]) * (err[i + 1] - err[i]) <= 0] + [4000]
        alternating = []
        for i in extrema:
            p = (grid[i], err[i])
            if alternating and (alternating[-1][1] > 0) == (p[1] > 0):
                if abs(p[1]) > abs(alternating[-1][1]):
                    alternating[-1] = p
            else:
                alternating.append(p)
        while len(alternating) > m:
            alternating.pop(0 if abs(alternating[0][1]) < abs(alternating[-1][1]) else -1)
        xs = [p[0] for p in alternating]
    return c


def estrin7(c, f):
    """The kernel's evaluation for 7 terms, operation by operation in IEEE double."""
    s = f * f
    s2 = s * s
    s4 = s2 * s2
    low = (c[0] + c[1] * s) + s2 * (c[2] + c[3] * s)
    high = (c[4] + c[5] * s) + s2 * c[6]
    return f * (low + s4 * high)


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    grid = int(sys.argv[2]) if len(sys.argv) > 2 else 1 << 18
    assert n == 7, "the kernel's evaluation order is written for 7 terms"
    mp.dps = 60
    c = [float(x) for x in remez(n)]
    for x in c:
        print(x.hex())
    mp.dps = 40
    rng = random.Random(1)
    points = [float(LIMIT) * i / grid for i in range(1, grid + 1)]
    points += [rng.uniform(0, float(LIMIT)) for _ in range(grid)]
    points += [2.0 ** (-e / 16) for e in range(16 * 8, 16 * 60)]
    worst, at = 0, 0
    for f in points:
        exact = sin(pi * mpf(f))
        e = abs((estrin7(c, f) - exact) / exact)
        if e > worst:
            worst, at = e, f
    print("relative error of the double evaluation: max 2^%.2f at f = %s (%d points)"
          % (float(log(worst, 2)), float(at).hex(), len(points)))


main()
