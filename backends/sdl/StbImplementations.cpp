// The browser build's one copy of the stb functions the backend uses: natively
// Debian's libstb holds them, but there is no such library for the browser.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
