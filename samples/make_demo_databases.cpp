// Writes the demo database in both layouts into the folder given as the only
// argument (default: the current folder): demo-crc.db and demo-sum.db, each
// with the example schema beside it (demo-crc.db.schema.json), which the
// editor and zebtool find there.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "DemoDatabase.h"

int main(int argc, char **argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    try {
        for (const bool crc : {true, false}) {
            const std::string path = folder + (crc ? "/demo-crc.db" : "/demo-sum.db");
            zebtest::WriteFile(path, zebtest::BuildImage(zebdemo::DemoDatabase(crc)));
            std::filesystem::copy_file(ZEB_DEMO_SCHEMA, path + ".schema.json",
                                       std::filesystem::copy_options::overwrite_existing);
            std::printf("%s\n", path.c_str());
        }
    } catch (const std::exception &Error) {
        std::fprintf(stderr, "make_demo_databases: %s\n", Error.what());
        return 1;
    }
    return 0;
}
