/* Forced into Dear ImGui's OpenGL 3 backend when it is compiled for GLES 3:
   GL comes from libepoxy like the rest of the renderer. epoxy also names
   desktop-only enums that the backend would then query on a GLES context
   (an error there), so those are hidden. */
#include <epoxy/gl.h>
#undef GL_POLYGON_MODE
#undef GL_CLIP_ORIGIN
