// Embeds the generated binary resource file into the program's read-only data.
// BELVANE_ASSETS_RCC is the path of the file, set by the build.
asm(".section .rodata\n"
    ".balign 16\n"
    ".globl belvane_assets_rcc\n"
    "belvane_assets_rcc:\n"
    ".incbin \"" BELVANE_ASSETS_RCC "\"\n"
    ".byte 0\n"
    ".previous\n");
