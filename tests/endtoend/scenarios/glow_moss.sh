# The cellar's glowing moss: the extended tile mode switched on by an event
# (sourced by the scripts beside it). Return before frame 7 takes Start; the
# hero goes down into the cellar as in effects.sh (frame 420 shows the
# cellar after arrival, dimmed and misty, in its standard tiles). The hero
# walks right from frame 430 onto the spring two tiles east, whose event
# fills the extra chip-image table and switches the extended tile mode on:
# from the next frame the cellar is drawn from the table's images (frame
# 470: mossy floor and walls, the barrels half a tile taller, the channel's
# water in its first shimmer frame). The hero walks on right from frame
# 476, then down from frame 512 through the gap in the channel to the room's
# lower part: frame 600 shows the hero crossing the channel (second shimmer
# frame), frame 680 the hero standing in the bottom rows, still drawn.
GAME_ARGS="Test_Of_Main"
FRAMES=682
KEYS="7:Return,10:Down:144,156:Right:160,430:Right:32,476:Right:32,512:Down:160"
CAPTURES="420,470,600,680"
RECORDED="recorded-values.txt"
# Seconds the whole run may take before it counts as hung.
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-240}
