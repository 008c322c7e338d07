#pragma once

#include <mpfr.h>

// The correctly rounded sine of a float from MPFR, the reference for the sine checks: rounded
// once into a float's range, subnormal results included. One per thread.
class MpfrSine
{
public:
    MpfrSine()
    {
        m_nSavedMin = mpfr_get_emin();
        m_nSavedMax = mpfr_get_emax();
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
        mpfr_init2(m_x, 24);
        mpfr_init2(m_y, 24);
    }
    ~MpfrSine()
    {
        mpfr_clear(m_x);
        mpfr_clear(m_y);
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

private:
    mpfr_exp_t m_nSavedMin;
    mpfr_exp_t m_nSavedMax;
    mpfr_t m_x;
    mpfr_t m_y;
};
