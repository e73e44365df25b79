import { useCallback, useEffect, useRef, useState } from 'react';

export type DialogType = 'alert' | 'confirm';

export interface DialogOptions {
  title?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  destructive?: boolean;
}

export interface DialogState extends DialogOptions {
  type: DialogType;
  message: string;
  /** Settles the caller's promise. */
  resolve: (confirmed: boolean) => void;
}

export interface DialogControls {
  dialog: DialogState | null;
  showAlert: (message: string, options?: DialogOptions) => Promise<boolean>;
  showConfirm: (message: string, options?: DialogOptions) => Promise<boolean>;
  handleConfirm: () => void;
  handleCancel: () => void;
}

function pickOptions(options: DialogOptions | undefined): DialogOptions {
  const picked: DialogOptions = {};
  if (!options) return picked;
  if (options.title !== undefined) picked.title = options.title;
  if (options.confirmLabel !== undefined) picked.confirmLabel = options.confirmLabel;
  if (options.cancelLabel !== undefined) picked.cancelLabel = options.cancelLabel;
  if (options.destructive !== undefined) picked.destructive = options.destructive;
  return picked;
}

/**
 * Promise-based alert and confirmation: render `ConfirmDialog` with this state. A dialog opened
 * while another is open replaces it and settles the replaced one with false; so does unmounting.
 */
export function useDialog(): DialogControls {
  const [dialog, setDialog] = useState<DialogState | null>(null);
  // The open dialog, kept beside the state so that settling never depends on render timing.
  const open = useRef<DialogState | null>(null);

  const show = useCallback(
    (type: DialogType, message: string, options?: DialogOptions) =>
      new Promise<boolean>((resolve) => {
        const replaced = open.current;
        const next: DialogState = { type, message, resolve, ...pickOptions(options) };
        open.current = next;
        setDialog(next);
        replaced?.resolve(false);
      }),
    [],
  );

  const settle = useCallback((confirmed: boolean) => {
    const current = open.current;
    if (!current) return;
    open.current = null;
    setDialog(null);
    current.resolve(confirmed);
  }, []);

  useEffect(
    () => () => {
      const current = open.current;
      open.current = null;
      current?.resolve(false);
    },
    [],
  );

  const showAlert = useCallback((message: string, options?: DialogOptions) => show('alert', message, options), [show]);
  const showConfirm = useCallback((message: string, options?: DialogOptions) => show('confirm', message, options), [show]);
  const handleConfirm = useCallback(() => settle(true), [settle]);
  const handleCancel = useCallback(() => settle(false), [settle]);

  return { dialog, showAlert, showConfirm, handleConfirm, handleCancel };
}
