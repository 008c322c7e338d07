#pragma once

#include <mpfr.h>

#include <cmath>

// The correctly rounded sine of a float from MPFR, the reference for the sine checks: rounded
// once into a float's range, subnormal results included. One per thread: MPFR's exponent range
// is per thread, and it is the float's while one of these lives.
class MpfrSine
{
public:
    // The float sine with how close the true sine comes to the midpoint between two floats that
    // lies nearest to it, relative to the sine (to about 2^-64).
    struct WithDistance
    {
        float fSine;
        double fMidpointDistance;
    };

    MpfrSine()
    {
        m_nSavedMin = mpfr_get_emin();
        m_nSavedMax = mpfr_get_emax();
        useFloatRange();
        mpfr_init2(m_x, 24);
        mpfr_init2(m_y, 24);
        mpfr_init2(m_wide, kWorkingPrecision);
        mpfr_init2(m_nudged, kWorkingPrecision + 1);
        mpfr_init2(m_midpoint, kWorkingPrecision + 1);
    }
    ~MpfrSine()
    {
        mpfr_clears(m_x, m_y, m_wide, m_nudged, m_midpoint, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_emin(m_nSavedMin);
        mpfr_set_emax(m_nSavedMax);
    }
    MpfrSine(const MpfrSine&) = delete;
    MpfrSine& operator=(const MpfrSine&) = delete;

    float operator()(float x)
    {
        mpfr_set_flt(m_x, x, MPFR_RNDN);
        const int nTernary = mpfr_sin(m_y, m_x, MPFR_RNDN);
        mpfr_subnormalize(m_y, nTernary, MPFR_RNDN);
        return mpfr_get_flt(m_y, MPFR_RNDN);
    }

    // For a finite nonzero x. MPFR rounds the sine to kWorkingPrecision bits and says on which
    // side of it the true sine lies (never on it: the sine of a nonzero float is transcendental).
    // One step of half an ulp toward the true sine gives a value that no float and no midpoint
    // separates from the true sine, as they all have kWorkingPrecision bits or fewer: it rounds
    // to a float, subnormal or not, the way the true sine does. No allocation.
    WithDistance withDistance(float x)
    {
        mpfr_set_flt(m_x, x, MPFR_RNDN);
        // A sine just below 2^-149 is under the float's exponent range: work in MPFR's widest
        // and bring the float into range at the end.
        useWideRange();
        const int nSide = mpfr_sin(m_wide, m_x, MPFR_RNDN);
        mpfr_set(m_nudged, m_wide, MPFR_RNDN);
        if (nSide > 0)
            mpfr_nextbelow(m_nudged);
        else
            mpfr_nextabove(m_nudged);
        int nTernary = mpfr_set(m_y, m_nudged, MPFR_RNDN);
        useFloatRange();
        nTernary = mpfr_check_range(m_y, nTernary, MPFR_RNDN);
        mpfr_subnormalize(m_y, nTernary, MPFR_RNDN);
        const float fSine = mpfr_get_flt(m_y, MPFR_RNDN);

        // The midpoint on the side of the true sine; the difference is exact at this precision.
        useWideRange();
        const float fNeighbour = std::nextafter(
            fSine, mpfr_cmp_d(m_nudged, static_cast<double>(fSine)) > 0 ? INFINITY : -INFINITY);
        mpfr_set_d(m_midpoint, (static_cast<double>(fSine) + fNeighbour) / 2.0, MPFR_RNDN);
        mpfr_sub(m_midpoint, m_nudged, m_midpoint, MPFR_RNDN);
        const double fDistance =
            std::fabs(mpfr_get_d(m_midpoint, MPFR_RNDN) / static_cast<double>(fSine));
        useFloatRange();
        return {fSine, fDistance};
    }

    static constexpr mpfr_prec_t kWorkingPrecision = 64;

private:
    static void useWideRange()
    {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    static void useFloatRange()
    {
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
    }

    mpfr_exp_t m_nSavedMin;
    mpfr_exp_t m_nSavedMax;
    mpfr_t m_x;
    mpfr_t m_y;
    mpfr_t m_wide;
    mpfr_t m_nudged;
    mpfr_t m_midpoint;
};
