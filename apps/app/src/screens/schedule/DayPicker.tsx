// The schedule's date picker: a dialog around the month calendar with "Today" and "Cancel".
import { useState } from 'react';
import { StyleSheet, View } from 'react-native';
import { Button, Dialog, DialogBody, MonthCalendar, useUi } from '@/components';
import { t } from '@/i18n';
import { SCHEDULE_TEXT } from './texts';

export function DayPickerModal({ anchor, todayKey, onClose, onPick }: { anchor: string; todayKey: string; onClose: () => void; onPick: (k: string) => void }) {
  const { locale } = useUi();
  const tx = t(SCHEDULE_TEXT, locale);
  const [shown, setShown] = useState(anchor);
  return (
    <Dialog visible onDismiss={onClose} label={tx.pickDate} maxWidth={340}>
      <DialogBody title={tx.pickDate}>
        <MonthCalendar anchor={shown} onAnchorChange={setShown} selected={anchor} todayKey={todayKey} onPick={onPick} />
        <View style={styles.pickerButtons}>
          <Button label={tx.today} tone="tint" onPress={() => onPick(todayKey)} />
          <Button label={tx.cancel} tone="ghost" onPress={onClose} />
        </View>
      </DialogBody>
    </Dialog>
  );
}

const styles = StyleSheet.create({
  pickerButtons: { flexDirection: 'row', justifyContent: 'flex-end', gap: 8 },
});
