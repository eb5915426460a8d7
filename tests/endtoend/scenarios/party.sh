# The party: the hero walks with the two companions who join after Start
# (sourced by the scripts in the folder above). Frames count the game's
# flips from 1; keys are SDL scancode names, each pressed before its frame
# and held for two frames (or as many as a third field says). A step of
# half a tile takes 8 frames.
#
# Return before frame 7 takes Start on the title; the companions join at
# once and stand on the hero. The hero walks right from frame 20 for six
# steps, and frame 70 shows the companions in a row behind it, the first
# two steps back, the second four. It walks down from frame 72 for two
# steps: frame 88 shows the first companion turned down behind the hero,
# the second still on the row. Then left from frame 90 for three steps:
# frame 116 shows the party round the corner, the first companion on the
# hero's new row, the second half way down.
GAME_ARGS="Test_Of_Main"
FRAMES=118
KEYS="7:Return,20:Right:48,72:Down:16,90:Left:24"
CAPTURES="70,88,116"
RECORDED="recorded-values.txt"
# Seconds the whole run may take before it counts as hung.
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
