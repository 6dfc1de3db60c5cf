// Converts each file named on standard input (one path a line) to PNG
// through the imaging library, one converter object per file as the engine
// does, and prints "ok<TAB>path" or "fail<TAB>path<TAB>error text". The
// outputs go to a temporary folder that is removed at the end.
//
//   real_files < list

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

#include "imaging/img_convert.h"

int main()
{
    char folder[] = "/tmp/real-files-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    OnInitMagick(folder, folder, "");
    const std::string target = std::string(folder) + "/out.png";
    std::string path;
    while (std::getline(std::cin, path)) {
        if (path.empty())
            continue;
        IImgConvert* object = CrceateImgConvert();
        bool ok = object->ReadImage(path.c_str());
        if (ok) {
            object->PrepareAfterRead();
            ok = object->SetOutputFormat("PNG") && object->WriteImage(target.c_str());
        }
        std::string error = ok ? "" : object->GetErrorText();
        for (char& c : error)
            if (c == '\n' || c == '\t')
                c = ' ';
        std::printf(ok ? "ok\t%s\n" : "fail\t%s\t%s\n", path.c_str(), error.c_str());
        std::fflush(stdout);
        ReleaseImgConvert(object);
        unlink(target.c_str());
    }
    OnOverMagick();
    rmdir(folder);
    return 0;
}
