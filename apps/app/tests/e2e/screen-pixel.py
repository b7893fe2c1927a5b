# Prints the colour the X server shows at each x,y of the root window (r,g,b each), for the window rounds: what is
# drawn on the screen, where a page's own screenshot draws the page afresh.
import ctypes
import sys

x11 = ctypes.cdll.LoadLibrary('libX11.so.6')
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit('no X display')
root = x11.XDefaultRootWindow(display)
out = []
for pair in sys.argv[1:]:
    x, y = (int(v) for v in pair.split(','))
    image = x11.XGetImage(display, root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
    pixel = x11.XGetPixel(image, 0, 0)
    out.append('%d,%d,%d' % ((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255))
print(' '.join(out))
