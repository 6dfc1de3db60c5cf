#pragma once
// One conversion or analysis: read, prepare, resize, write. Holds no state
// shared with other objects, so several convert at once on their threads.

#include <string>
#include <vector>

#include "formats.h"
#include "imaging/img_convert.h"
#include "picture.h"
#include "progress_relay.h"

namespace imaging {

class CImgConvert final : public IImgConvert {
public:
    CImgConvert();
    ~CImgConvert() override = default;

    void SetProgressMonitor(int stage, IMonitorProgress* monitor) override;
    void PrepareAfterRead() override;
    bool SetOutputFormat(const char* name) override;
    bool ReadImage(const char* path) override;
    void ReadImageInfo(ImgConvertInfo* info, const char* path, int, int) override;
    bool WriteImage(const char* path) override;
    bool SetOutputQuality(int quality, const char* name, int option) override;
    bool ResizeImage(unsigned width, unsigned height) override;
    bool SetImageDpi(double dpi, int units) override;
    ImgConvertInfo* GetImageInfo() override { return &m_info; }
    const char* GetErrorText() override { return m_error.c_str(); }

private:
    bool Fail(const std::string& path, const std::string& reason);
    // Reads `path` into `picture`; with `ping` only its size and format.
    bool Load(const std::string& path, bool ping, Picture& picture, ImgConvertInfo& info);
    // May take `data` over (it is left empty then).
    bool Decode(const std::string& path, std::vector<unsigned char>& data, const FormatInfo& format, bool ping,
                Picture& picture, unsigned long& width, unsigned long& height, std::string& reason);
    bool DecodeByContent(const unsigned char* data, size_t size, const std::string& expectedCoder, bool ping,
                         Picture& picture, unsigned long& width, unsigned long& height, std::string& reason);
    // Turns the planes of the main road into a MagickCore image when a step needs one.
    bool NeedImage(std::string& reason);
    bool Encode(std::vector<unsigned char>& out, std::string& reason);
    void ApplyDpi(Image* image) const;

    ProgressRelay m_relay;
    Picture m_picture;
    std::string m_source;
    const FormatInfo* m_output = nullptr;
    int m_quality = 100;
    double m_dpi = -1;
    ImgConvertInfo m_info{};
    std::string m_error;
    std::vector<unsigned char> m_mpcCache;  // the pixel file of an MPC output
};

} // namespace imaging
