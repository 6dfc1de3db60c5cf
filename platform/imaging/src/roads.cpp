#include "roads.h"

#include <atomic>

namespace imaging {
namespace {

// The policy as bits, so that every thread reads it without a lock.
constexpr unsigned kDirect = 1, kPhoto = 2, kAvcodec = 4;
std::atomic<unsigned> g_policy{kDirect | kPhoto | kAvcodec};

unsigned Bits(const RoadPolicy& policy)
{
    return (policy.direct ? kDirect : 0) | (policy.photo ? kPhoto : 0) | (policy.avcodec ? kAvcodec : 0);
}

std::string SizeText(unsigned width, unsigned height) { return std::to_string(width) + " x " + std::to_string(height); }

// Why the direct road does not take a HEIF picture; "" when it does.
std::string DirectDeclines(const RoadFacts& facts, const RoadPolicy& policy)
{
    if (!policy.direct)
        return "switched off";
    if (!facts.outputJpeg)
        return "it writes JPEG only";
    if (facts.resizeWidth)
        return "the picture is resized first";
    return facts.directDeclines;
}

// Why the photo road does not take a drawing; "" when it does: it writes
// its rows as they are drawn, at the page's own size.
std::string DrawingDeclines(const RoadFacts& facts)
{
    if (!facts.outputJpeg && facts.output != "PNG")
        return "it draws into JPEG and PNG only";
    if (facts.resizeWidth)
        return "the drawing is resized first";
    return {};
}

// Why the photo road does not take a file; "" when it does.
std::string PhotoDeclines(const RoadFacts& facts, const RoadPolicy& policy)
{
    if (!policy.photo)
        return "switched off";
    if (facts.source != RoadFacts::Source::Photo && facts.source != RoadFacts::Source::Drawing)
        return facts.photoDeclines.empty() ? facts.coder + " content" : facts.photoDeclines;
    if (facts.output.empty())
        return "no output format was chosen";
    if (facts.source == RoadFacts::Source::Drawing)
        return DrawingDeclines(facts);
    // PNG from JPEG only: a PNG or WebP may hold few colours, which
    // MagickCore's writer stores as a palette.
    if (!facts.outputJpeg && !(facts.output == "PNG" && facts.photoJpeg))
        return "it writes JPEG, and PNG from JPEG only";
    if (facts.resizeWidth && !facts.photoMakesSize)
        return "it does not make " + SizeText(facts.resizeWidth, facts.resizeHeight) + " pixels of this file";
    return {};
}

} // namespace

const char* RoadName(Road road)
{
    switch (road) {
    case Road::Direct:
        return "Direct";
    case Road::Libheif:
        return "Libheif";
    case Road::Photo:
        return "Photo";
    case Road::Magick:
        return "Magick";
    }
    return "?";
}

RoadPolicy RoadPolicy::Current()
{
    const unsigned bits = g_policy.load();
    RoadPolicy policy;
    policy.direct = bits & kDirect;
    policy.photo = bits & kPhoto;
    policy.avcodec = bits & kAvcodec;
    return policy;
}

RoadPolicyScope::RoadPolicyScope(const RoadPolicy& policy) : m_previous(RoadPolicy::Current())
{
    g_policy = Bits(policy);
}

RoadPolicyScope::~RoadPolicyScope() { g_policy = Bits(m_previous); }

void RoadPlan::PassOn(const std::string& why)
{
    if (roads.empty())
        return;
    passed.push_back({roads.front(), why});
    roads.erase(roads.begin());
}

std::string RoadPlan::Why(Road road) const
{
    for (const PassedRoad& pass : passed)
        if (pass.road == road)
            return pass.why;
    return {};
}

std::string RoadPlan::Describe(const std::string& file) const
{
    std::string line = file + (taken ? " takes the road " : " is planned for the road ") + RoadName(Next());
    if (!passed.empty()) {
        line += " (";
        for (size_t i = 0; i < passed.size(); ++i)
            line += (i ? "; " : "") + std::string(RoadName(passed[i].road)) + ": " + passed[i].why;
        line += ")";
    }
    return line;
}

RoadPlan PlanFor(const RoadFacts& facts, const RoadPolicy& policy)
{
    RoadPlan plan;
    const auto consider = [&plan](Road road, const std::string& declines) {
        if (declines.empty())
            plan.roads.push_back(road);
        else
            plan.passed.push_back({road, declines});
    };
    if (facts.source == RoadFacts::Source::Heif) {
        consider(Road::Direct, DirectDeclines(facts, policy));
        plan.roads.push_back(Road::Libheif);
        return plan;
    }
    consider(Road::Photo, PhotoDeclines(facts, policy));
    plan.roads.push_back(Road::Magick);
    return plan;
}

} // namespace imaging
