#pragma once
// Which road a conversion takes, decided in one place. The roads:
//   Direct  - HEVC in a HEIF file straight into JPEG (hevc_jpeg.h);
//   Libheif - libheif decodes a HEIF file to RGB (planes into JPEG, else an image);
//   Photo   - a plain JPEG, PNG or WebP decoded by its own library, or a
//             large drawing drawn a band of rows at a time (photo_road.h);
//   Magick  - MagickCore reads and writes.
// The planner takes what was learnt of the file when it was read, the output
// and the resize, and answers the roads to try in order, with a reason for
// each road it passed over. A road may still decline while it runs (the
// decoder complains of the file): it says why, and the next road runs.

#include <string>
#include <vector>

#include "error.h"

namespace imaging {

enum class Road { Direct, Libheif, Photo, Magick };

const char* RoadName(Road road);

// Which roads may be taken: all by default. Tests and benchmarks switch
// roads off through RoadPolicyScope to compare them.
struct RoadPolicy {
    bool direct = true;  // HEVC straight into JPEG
    bool photo = true;   // plain JPEG, PNG and WebP by their own libraries, large drawings in bands
    bool avcodec = true; // libavcodec decodes HEVC on the direct road (else libde265)

    // The policy in force for the process.
    static RoadPolicy Current();
};

// While alive, `policy` is in force for every conversion of the process;
// the one before comes back when it goes.
class RoadPolicyScope {
public:
    explicit RoadPolicyScope(const RoadPolicy& policy);
    RoadPolicyScope(const RoadPolicyScope&) = delete;
    RoadPolicyScope& operator=(const RoadPolicyScope&) = delete;
    ~RoadPolicyScope();

private:
    RoadPolicy m_previous;
};

// What the planner knows of a conversion.
struct RoadFacts {
    enum class Source {
        Heif,    // a HEIF file libheif opened
        Photo,   // a plain JPEG, PNG or WebP file the photo road opened
        Drawing, // an SVG or EMF page too large to draw whole, not drawn yet
        Other,   // read by MagickCore (or a reader of its own) when it was opened
    };
    Source source = Source::Other;
    std::string coder;          // the content's format
    std::string directDeclines; // Heif: why the direct road cannot read the picture ("" when it can)
    std::string photoDeclines;  // Other: why the photo road did not open the file
    bool photoJpeg = false;     // Photo: the file is a JPEG
    std::string output;         // the output format's name, "" before one is chosen
    bool outputJpeg = false;    // the output is JPEG
    unsigned resizeWidth = 0;   // a resize to make (0: none)
    unsigned resizeHeight = 0;
    bool photoMakesSize = true; // Photo: the road makes that size
};

struct PassedRoad {
    Road road;
    std::string why;
};

struct RoadPlan {
    std::vector<Road> roads;        // still to try, in order
    std::vector<PassedRoad> passed; // passed over when planned or while running, in order
    bool taken = false;             // roads.front() ran to its end (done or failed)

    // The road to try next (Magick when none is left).
    Road Next() const { return roads.empty() ? Road::Magick : roads.front(); }
    // The next road declined while it ran: the one after it is next.
    void PassOn(const std::string& why);
    // Why `road` was passed over; "" when it was not.
    std::string Why(Road road) const;
    // One line for the debug log: "x.jpg takes the road Magick (Photo: ...)".
    std::string Describe(const std::string& file) const;
};

// The roads for a conversion, in the order to try them.
RoadPlan PlanFor(const RoadFacts& facts, const RoadPolicy& policy);

// How a road ended: done (with or without an error), or passed on to the
// next road with a reason, nothing written.
class [[nodiscard]] RoadResult {
public:
    RoadResult(Error error = {}) : m_error(std::move(error)) {}
    static RoadResult PassOn(std::string why)
    {
        RoadResult result;
        result.m_passedOn = true;
        result.m_why = std::move(why);
        return result;
    }
    bool PassedOn() const { return m_passedOn; }
    const std::string& Why() const { return m_why; }
    const Error& Failure() const { return m_error; }

private:
    Error m_error;
    bool m_passedOn = false;
    std::string m_why;
};

} // namespace imaging
