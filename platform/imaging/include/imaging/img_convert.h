#pragma once
// The imaging library's interface: one IImgConvert object per conversion or
// analysis, made by CrceateImgConvert and freed by ReleaseImgConvert. Texts
// in both directions are NUL-terminated UTF-8.

#include <cstddef>
#include <cstdint>

#include "imaging/monitor_progress.h"

// What the library tells about a file. Bytes before `fileSize` belong to the
// library; callers read only the fields at the fixed offsets below.
struct ImgConvertInfo {
    char format[16];   // upper-case name of the decoded format, "" when unknown
    uint32_t frames;   // frames or pages in the source
    uint32_t bitDepth; // bits per channel of the source
    char reserved[2028];
    uint32_t fileSize; // offset 2052: file size in bytes
    uint32_t width;    // offset 2056
    uint32_t height;   // offset 2060
    uint8_t reserved2[12];
    uint8_t failed; // offset 2076: non-zero when the file could not be read
    uint8_t reserved3[3];
};
static_assert(offsetof(ImgConvertInfo, fileSize) == 2052);
static_assert(offsetof(ImgConvertInfo, width) == 2056);
static_assert(offsetof(ImgConvertInfo, height) == 2060);
static_assert(offsetof(ImgConvertInfo, failed) == 2076);
static_assert(sizeof(ImgConvertInfo) <= 2080);

// The kind of the last failure, so that a caller acts on a code and never
// on the wording of GetErrorText.
enum class ImgErrorCode : int32_t {
    Ok = 0,          // no failure yet
    Cancelled,       // a monitor asked to stop
    Unreadable,      // the source cannot be opened, is damaged or is empty
    Unsupported,     // a format or content the library does not take
    TooLarge,        // the picture or file exceeds what the library handles
    CannotWrite,     // the output cannot be created, written or encoded
    InvalidArgument, // a setting out of range or an operation out of order
    Missing,         // the source does not exist (any more)
};

// Operations in the slot order the engine calls them; true is success.
class IImgConvert {
public:
    // Registers the monitor of one stage (0 load, 2 resize, 3 and 4 dither,
    // 1 save). The caller keeps it alive until the object is released.
    virtual void SetProgressMonitor(int stage, IMonitorProgress* monitor) = 0;
    // After a read: keeps what the output needs of the frames, turns the
    // picture upright and brings it to a form every writer takes.
    virtual void PrepareAfterRead() = 0;
    // An upper-case output format name ("JPG", "PNG24"); false for any other.
    virtual bool SetOutputFormat(const char* name) = 0;
    virtual bool ReadImage(const char* path) = 0;
    // Fills `info` with size and dimensions without decoding the pixels; sets
    // its failure byte when the file cannot be read. The two ints are unused.
    virtual void ReadImageInfo(ImgConvertInfo* info, const char* path, int, int) = 0;
    // Writes exactly to `path` (the engine's reserved file) in the format of
    // SetOutputFormat, never guessed from the extension. The picture takes
    // the place of the empty reservation only when complete; a path that
    // holds anything else is refused.
    virtual bool WriteImage(const char* path) = 0;
    virtual bool SetOutputQuality(int quality, const char* name, int option) = 0;
    virtual bool ResizeImage(unsigned width, unsigned height) = 0;
    // Stored resolution; units 1 is pixels per inch.
    virtual bool SetImageDpi(double dpi, int units) = 0;
    virtual ImgConvertInfo* GetImageInfo() = 0;
    // The last failure's text (never null), naming the file.
    virtual const char* GetErrorText() = 0;
    // The kind of the last failure. Added after the operations above so
    // that their slots keep their places.
    virtual ImgErrorCode GetErrorCode() = 0;
    // After a successful read: why the picture may be incomplete (a damaged
    // file the decoder read as far as it could), naming the file; "" (never
    // null) when it read whole. Added last for the same reason.
    virtual const char* GetWarningText() = 0;

protected:
    virtual ~IImgConvert() = default;
};

#define IMGCONVERT_API extern "C" __attribute__((visibility("default")))

// Initialises the library: the program folder, the folder for temporary
// files ("magick-*") and the error log. Only the library's first call
// decides them (a converter made first takes the defaults); false when an
// earlier call had, and nothing changed.
IMGCONVERT_API bool OnInitMagick(const char* programDir, const char* moduleImageDir, const char* errorLogPath);
IMGCONVERT_API IImgConvert* CrceateImgConvert();
IMGCONVERT_API void ReleaseImgConvert(IImgConvert* object);
// Frees caches after a batch; the library stays usable.
IMGCONVERT_API void OnOverMagick();
