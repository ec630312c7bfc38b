// One applicant look-up or store against a memory file, for timed runs:
//   bench_applicant_memory FILE lookup ID   prints the name found (or nothing)
//   bench_applicant_memory FILE store ID    stores the applicant "bench" under ID
#include <cstdio>
#include <cstring>
#include <string>

#include "model/applicant_memory.h"
#include "model/main_screen.h"
#include "model/user_prompts.h"

int main(int argc, char** argv) {
    using namespace kva;
    if (argc != 4 || (std::strcmp(argv[2], "lookup") != 0 && std::strcmp(argv[2], "store") != 0)) {
        std::fprintf(stderr, "usage: %s FILE lookup|store ID\n", argv[0]);
        return 2;
    }
    ScriptedPrompts prompts;
    ApplicantMemory memory(argv[1]);
    MainScreen screen(prompts);
    screen.setText(Control::Edit4, Big5String::ascii(argv[3]));
    bool ok = true;
    if (std::strcmp(argv[2], "lookup") == 0) {
        ok = memory.load(screen, CaseKind::Exemption);
        std::printf("%s\n", screen.text(Control::Edit1).bytes().c_str());
    } else {
        screen.setText(Control::Edit1, Big5String::ascii("bench"));
        ok = memory.save(screen, CaseKind::Exemption);
    }
    for (const ScriptedPrompts::Shown& shown : prompts.shown) {
        std::fprintf(stderr, "%s\n", shown.message.c_str());
    }
    return ok ? 0 : 1;
}
