#!/bin/bash
# A game that never ends: the end-to-end check must call it hung.
exec sleep 3600
