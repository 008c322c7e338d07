#pragma once

// The correctly rounded sine by the slow road: the exact reduction by pi and a Taylor series in
// double-double arithmetic (about 100 bits), for the few arguments whose sine lies too close to
// the midpoint between two floats for the double-precision polynomial to decide.
float preciseSine(float x);
