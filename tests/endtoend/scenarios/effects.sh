# Screen effects and transfers (sourced by the scripts beside it). Return
# before frame 7 takes Start. The hero walks down the path from frame 10
# (eighteen half tiles) and right along it from frame 156 onto the
# trapdoor. The trapdoor's event fades the music, dims the screen, brings
# in the mist fog and sets the dissolve transition, waits, and sends the
# hero down into the cellar: frame 370 shows the meadow dimmed under the
# fog, frame 390 the dissolve into the cellar half done, frame 420 the
# cellar after arrival, still dim and misty. The hero walks left from
# frame 430 and up from frame 496 onto the light under the sky grate,
# whose event sets a variable to the meadow's map number, flashes, lifts
# the tone and the fog and transfers the hero to the map the variable
# names with a plain fade: frame 540 shows the fade half done, frame 580
# the hero below the lake on the meadow. The game records the hero's place
# every frame.
GAME_ARGS="Test_Of_Main"
FRAMES=582
KEYS="7:Return,10:Down:144,156:Right:160,430:Left:64,496:Up:16"
CAPTURES="370,390,420,540,580"
RECORDED="recorded-values.txt"
# Seconds the whole run may take before it counts as hung.
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-240}
