/*
 * Answers lookups over one constant table of image formats and one of resolution choices. The
 * input and output lists are filtered copies of the format table, built on their first request and
 * then returned by value. The find functions scan the whole table in order and return the first
 * match. When nothing matches they return a default record whose id is IMG_FORMAT_UNLISTED, with
 * empty texts and both flags 0.
 */
#include "tables/format_table.h"

namespace {

// The table's order is the order of the format list the user sees.
const std::vector<CImgFormat> CImgFormatTable = {
    {32, L"jpg", L"JPG", 1, 1, L"jpg"},     {33, L"jpeg", L"JPEG", 1, 1, L"jpeg"},
    {62, L"png", L"PNG", 1, 1, L"png"},     {6, L"bmp", L"BMP", 1, 1, L"bmp"},
    {80, L"tif", L"TIF", 1, 1, L"tif"},     {86, L"webp", L"WEBP", 1, 1, L"webp"},
    {0, L"aai", L"AAI", 1, 1, L"aai"},      {1, L"art", L"ART", 1, 1, L"art"},
    {2, L"arw", L"ARW", 1, 0, L""},         {3, L"avs", L"AVS", 0, 0, L""},
    {4, L"avif", L"AVIF", 1, 0, L""},       {5, L"bpg", L"BPG", 1, 0, L""},
    {7, L"brf", L"BRF", 0, 1, L"brf"},      {8, L"cals", L"CALS", 0, 0, L""},
    {9, L"cin", L"CIN", 0, 1, L"cin"},      {10, L"crw", L"CRW", 1, 0, L""},
    {11, L"cr2", L"CR2", 1, 0, L""},        {12, L"cr3", L"CR3", 1, 0, L""},
    {13, L"cur", L"CUR", 1, 0, L""},        {14, L"dcx", L"DCX", 1, 1, L"dcx"},
    {15, L"dds", L"DDS", 1, 1, L"dds"},     {16, L"dib", L"DIB", 1, 0, L""},
    {17, L"dng", L"DNG", 1, 0, L""},        {18, L"dpx", L"DPX", 1, 0, L""},
    {20, L"exr", L"EXR", 1, 1, L"exr"},     {21, L"emf", L"EMF", 1, 0, L""},
    {22, L"fax", L"FAX", 1, 0, L""},        {23, L"fits", L"FITS", 1, 1, L"fits"},
    {24, L"flif", L"FLIF", 1, 1, L"flif"},  {25, L"gif", L"GIF", 1, 1, L"gif"},
    {26, L"hdr", L"HDR", 1, 1, L"hdr"},     {27, L"hif", L"HIF", 1, 0, L""},
    {28, L"hrz", L"HRZ", 1, 0, L""},        {29, L"heic", L"HEIC", 1, 0, L""},
    {30, L"ico", L"ICO", 1, 1, L"ico"},     {31, L"jfif", L"JFIF", 1, 0, L""},
    {34, L"jng", L"JNG", 1, 1, L"jng"},     {35, L"jp2", L"JP2", 0, 1, L"jp2"},
    {36, L"j2c", L"J2C", 1, 1, L"j2c"},     {37, L"j2k", L"J2K", 1, 1, L"j2k"},
    {38, L"livp", L"LIVP", 1, 0, L""},      {39, L"mat", L"MAT", 0, 1, L"mat"},
    {40, L"miff", L"MIFF", 1, 1, L"miff"},  {41, L"mng", L"MNG", 1, 1, L"mng"},
    {42, L"mpc", L"MPC", 1, 1, L"mpc"},     {43, L"mrw", L"MRW", 1, 0, L""},
    {44, L"mtv", L"MTV", 1, 1, L"mtv"},     {45, L"nef", L"NEF", 1, 0, L""},
    {46, L"orf", L"ORF", 1, 0, L""},        {47, L"otb", L"OTB", 1, 1, L"otb"},
    {48, L"pam", L"PAM", 1, 1, L"pam"},     {50, L"pbm", L"PBM", 0, 1, L"pbm"},
    {51, L"pcd", L"PCD", 1, 0, L""},        {52, L"pcds", L"PCDS", 1, 0, L""},
    {53, L"pcx", L"PCX", 1, 1, L"pcx"},     {54, L"pdf", L"PDF", 0, 1, L"pdf"},
    {91, L"xpm", L"XPM", 1, 1, L"xpm"},     {55, L"pef", L"PEF", 1, 0, L""},
    {56, L"pes", L"PES", 1, 0, L""},        {57, L"pfa", L"PFA", 1, 0, L""},
    {58, L"pfb", L"PFB", 1, 0, L""},        {59, L"pgm", L"PGM", 1, 1, L"pgm"},
    {60, L"pict", L"PICT", 1, 1, L"pict"},  {61, L"pix", L"PIX", 1, 0, L""},
    {63, L"png8", L"PNG8", 1, 1, L"png"},   {64, L"png24", L"PNG24", 1, 1, L"png"},
    {65, L"png32", L"PNG32", 1, 1, L"png"}, {66, L"png48", L"PNG48", 1, 1, L"png"},
    {67, L"png64", L"PNG64", 1, 1, L"png"}, {68, L"pnm", L"PNM", 1, 1, L"pnm"},
    {69, L"ppm", L"PPM", 1, 1, L"ppm"},     {70, L"psb", L"PSB", 1, 1, L"psb"},
    {71, L"psd", L"PSD", 1, 1, L"psd"},     {72, L"ptif", L"PTIF", 1, 1, L"ptif"},
    {73, L"pwp", L"PWP", 1, 0, L""},        {74, L"rla", L"RLA", 1, 0, L""},
    {75, L"sct", L"SCT", 1, 0, L""},        {76, L"sgi", L"SGI", 1, 1, L"sgi"},
    {77, L"sun", L"SUN", 1, 1, L"sun"},     {78, L"svg", L"SVG", 1, 1, L"svg"},
    {79, L"tga", L"TGA", 1, 1, L"tga"},     {81, L"tiff", L"TIFF", 1, 1, L"tiff"},
    {82, L"tim", L"TIM", 1, 0, L""},        {83, L"vicar", L"VICAR", 1, 1, L"vicar"},
    {84, L"viff", L"VIFF", 1, 1, L"viff"},  {85, L"wbmp", L"WBMP", 1, 1, L"wbmp"},
    {87, L"wmf", L"WMF", 1, 0, L""},        {88, L"wpg", L"WPG", 1, 0, L""},
    {89, L"xbm", L"XBM", 1, 1, L"xbm"},     {90, L"xcf", L"XCF", 1, 0, L""},
};

const std::vector<CDpiChoice> CDpiChoiceTable = {
    {-1, L"不调整"}, // stored untranslated; translated where it is shown
    {72, L"72dpi"},   {96, L"96dpi"},   {150, L"150dpi"}, {200, L"200dpi"},
    {300, L"300dpi"}, {350, L"350dpi"}, {500, L"500dpi"}, {1000, L"1000dpi"},
};

// Both lists stay empty until their getter first runs; after that they are filled once and never
// cleared.
std::vector<CImgFormat> g_outputList;
std::vector<CImgFormat> g_inputList;

// The flag is a member pointer, so one routine can filter on either column. With
// &CImgFormat::output, the row {2, arw, ARW, 1, 0} is skipped and {62, png, PNG, 1, 1} is kept.
// The avs row has both flags 0, so it is in neither list, yet FindImgFormat still finds it.
void FillList(std::vector<CImgFormat>& list, int CImgFormat::*flag)
{
    // A filled list is never refilled. The table has rows with each flag set, so a filled list is
    // never empty and the scan runs at most once.
    if (!list.empty())
        return;
    for (const CImgFormat& row : CImgFormatTable) {
        if (row.*flag != 0)
            list.push_back(row);
    }
}

template <typename Pred>
CImgFormat FindFirst(Pred pred)
{
    for (const CImgFormat& row : CImgFormatTable) {
        if (pred(row))
            return row;
    }
    return CImgFormat{};
}

} // namespace

std::vector<CImgFormat> GetOutputFormats()
{
    FillList(g_outputList, &CImgFormat::output);
    // Returns a copy, so callers can keep or change their vector without touching the cached one.
    return g_outputList;
}

std::vector<CImgFormat> GetInputFormats()
{
    FillList(g_inputList, &CImgFormat::input);
    return g_inputList;
}

// Rebuilt on each call from the input list. emplace would keep the first entry for a repeated key,
// but every extension in the table is distinct.
std::map<std::wstring, std::wstring> GetInputFormatMap()
{
    std::map<std::wstring, std::wstring> map;
    for (const CImgFormat& row : GetInputFormats())
        map.emplace(row.ext, row.ext);
    return map;
}

// Matches only the lower-case ext column: "png8" finds the PNG8 row, but "PNG" or ".png" finds
// nothing and yields the unlisted record.
CImgFormat FindImgFormat(const std::wstring& ext)
{
    return FindFirst([&](const CImgFormat& row) { return row.ext == ext; });
}

CImgFormat GetImgFormatById(int id)
{
    return FindFirst([&](const CImgFormat& row) { return row.id == id; });
}

CImgFormat FindImgFormatByName(const std::wstring& name)
{
    return FindFirst([&](const CImgFormat& row) { return row.name == name; });
}

// Reads the cached list directly and does not fill it. After GetOutputFormats has run, "JPG" gives
// 0 and "PNG" gives 2, since jpg, jpeg and png lead the table with output set.
int GetOutputFormatIndex(const std::wstring& name)
{
    for (std::size_t i = 0; i < g_outputList.size(); ++i) {
        if (g_outputList[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

const std::vector<CDpiChoice>& GetDpiChoices() { return CDpiChoiceTable; }

// dpi -1 gives 0, the keep-source row, and 96 gives 2. An unlisted value such as 120 gives -1,
// which callers must not confuse with the -1 dpi.
int FindDpiChoiceIndex(int dpi)
{
    for (std::size_t i = 0; i < CDpiChoiceTable.size(); ++i) {
        if (CDpiChoiceTable[i].dpi == dpi)
            return static_cast<int>(i);
    }
    return -1;
}
