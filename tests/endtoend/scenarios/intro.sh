# The intro movie: what this end-to-end run plays on the sample game
# (sourced by the scripts in the folder above). Frames count the game's
# flips from 1; keys are SDL scancode names, each pressed before its frame
# and held for two frames.
#
# Not a test play: a test play leaves the intro out and goes straight to
# the title, as every other scenario does. Frame 5 shows the intro movie
# early on (the game's name still faint over the evening sky). Return
# before frame 7 skips the rest of it: frame 15 shows the title and its
# choice. Return before frame 20 takes Start: frame 40 shows the field.
GAME_ARGS=""
FRAMES=45
KEYS="7:Return,20:Return"
CAPTURES="5,15,40"
# Frame 5 is the movie alone, magnified twice: held to the movie's own
# pictures (check_sample_game.sh).
MOVIE_FRAMES="5:Picture/Intro.ogv"
RECORDED="recorded-values.txt"
# Seconds the whole run may take before it counts as hung.
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
