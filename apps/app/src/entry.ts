// The page's entry: the start address is settled before the router is loaded (imports run in order),
// after the runtime that loads a chunk ('expo' installs it).
import '@expo/metro-runtime';
import 'expo';
import '@/chrome/start';
import 'expo-router/entry';
