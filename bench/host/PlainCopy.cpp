// bench_host_copy IN OUT: the plainest copy of an audio file through libsndfile (whole chunks
// of frames read and written, OUT in IN's format), the floor that undulo-host's passthrough
// is measured against.
#include <sndfile.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: bench_host_copy IN OUT\n");
        return 2;
    }
    SF_INFO info{};
    SNDFILE* in = sf_open(argv[1], SFM_READ, &info);
    if (!in)
        return 1;
    SNDFILE* out = sf_open(argv[2], SFM_WRITE, &info);
    if (!out)
        return 1;
    constexpr sf_count_t kFrames = 16384;
    std::vector<float> samples(static_cast<size_t>(kFrames * info.channels));
    sf_count_t n;
    while ((n = sf_readf_float(in, samples.data(), kFrames)) > 0)
        if (sf_writef_float(out, samples.data(), n) != n)
            return 1;
    sf_close(in);
    return sf_close(out) == 0 ? 0 : 1;
}
