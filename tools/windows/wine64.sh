#!/bin/sh
# Wine's program loader with the process's address-space randomisation off. Debian's Wine has no
# preloader to reserve the Windows address ranges before the kernel lays out the process, so a
# randomised layout now and then takes the range of the shared user data: the start then fails
# with exit status 1 ("failed to map the shared user data", hidden by WINEDEBUG=-all), about
# one start in a thousand under load. The Wine server needs no such care.
exec setarch "$(uname -m)" -R /usr/lib/wine/wine64 "$@"
