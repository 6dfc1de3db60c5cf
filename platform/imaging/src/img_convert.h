#pragma once
// One conversion or analysis: read, prepare, resize, write. Holds no state
// shared with other objects, so several convert at once on their threads.

#include <string>
#include <vector>

#include "error.h"
#include "file_io.h"
#include "formats.h"
#include "imaging/img_convert.h"
#include "picture.h"
#include "picture_limits.h"
#include "progress_relay.h"
#include "roads.h"
#include "thread_budget.h"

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
    const char* GetErrorText() override { return m_errorText.c_str(); }
    ImgErrorCode GetErrorCode() override { return m_error.Code(); }
    const char* GetWarningText() override { return m_warningText.c_str(); }

    // The roads the last write planned, the one it took and why it passed
    // over the others.
    const RoadPlan& LastPlan() const { return m_plan; }

private:
    // Keeps the failure, naming `file` unless it names its own; false.
    bool Fail(const Error& error, const std::string& file);
    // Reads `path` into `picture`; with `ping` only its size and format.
    Error Load(const std::string& path, bool ping, Picture& picture, ImgConvertInfo& info);
    // May take `data` over (it is left empty then).
    Error Decode(const std::string& path, std::vector<unsigned char>& data, const FormatInfo& format, bool ping,
                 Picture& picture);
    Error DecodeByContent(const unsigned char* data, size_t size, const std::string& expectedCoder, bool ping,
                          Picture& picture);
    // Decodes content whose coder is chosen already.
    Error DecodeAs(const unsigned char* data, size_t size, const std::string& coder, bool ping, Picture& picture);
    // The coder for content offered under `expected`'s extension; fails when the content is of another family.
    static Error ChooseCoder(const unsigned char* data, size_t size, const std::string& expected, std::string& coder);
    // Size and format only, reading as little of the file as the format allows.
    Error Measure(const std::string& path, const InputFile& file, const FormatInfo& format, Picture& picture);
    // Measures from a growing head of the file; the whole file decides when no head is enough.
    Error MeasureByContent(const InputFile& file, const std::string& expectedCoder, Picture& picture);
    // Turns the planes of the main road into a MagickCore image when a step needs one.
    Error NeedImage();
    // Turns a MagickCore image upright, keeps its frames as the format says, and makes it sRGB.
    void PrepareImage();
    // Resizes every frame of the MagickCore image.
    Error ResizeFrames(unsigned width, unsigned height);
    Error Encode(std::vector<unsigned char>& out);
    // Writes the picture to `target` in the output format, by the roads
    // the planner gives.
    Error Write(const std::string& target);
    RoadResult RunRoad(Road road, const std::string& target);
    void ApplyDpi(Image* image) const;
    // Makes the conversion's reservation `bytes` larger before a step
    // allocates them; the time spent waiting for memory is not work.
    Error Reserve(uint64_t bytes);
    // The frames after the first, read when the output keeps them.
    Error ReadAllFrames();

    ProgressRelay m_relay;
    Picture m_picture;
    std::string m_source;
    const FormatInfo* m_output = nullptr;
    int m_quality = 100;
    double m_dpi = -1;
    ImgConvertInfo m_info{};
    Error m_error;
    std::string m_errorText;
    std::string m_warningText;
    std::vector<unsigned char> m_mpcCache; // the pixel file of an MPC output
    ThreadSeat m_seat;                     // from ReadImage to the end of WriteImage
    RoadPolicy m_policy;                   // as it was when the picture was read
    RoadFacts m_facts;                     // what the planner knows of the picture read
    RoadPlan m_plan;
    MemoryReservation m_memory; // what this conversion holds of the process's pool
    uint64_t m_heldBytes = 0;   // the file's content, held while it converts
    // A file of several frames of which only the first was read, while the
    // output is not known: its content and coder, to read them all from if
    // the output keeps them.
    std::vector<unsigned char> m_framesSource;
    std::string m_framesCoder;
    bool m_prepared = false; // PrepareAfterRead was called
};

} // namespace imaging
