// Stands in for a screen that is not built yet: the route's name, so navigation can be checked.
import { Text, View } from 'react-native';

export function RoutePlaceholder({ name }: { name: string }) {
  return (
    <View style={{ flex: 1, alignItems: 'center', justifyContent: 'center' }}>
      <Text accessibilityRole="header" style={{ fontSize: 20 }}>
        {name}
      </Text>
    </View>
  );
}
