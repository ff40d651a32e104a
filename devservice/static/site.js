// Calls the client through window.external.CppCall; in an ordinary browser
// "OpenUrl" opens a window and the other calls do nothing.
function clientCall(fun, param) {
    if (window.external && typeof window.external.CppCall === 'function')
        return window.external.CppCall(fun, param === undefined ? '' : String(param));
    if (fun === 'OpenUrl')
        window.open(param, '_blank');
    return '';
}

function openExternal(address) {
    var absolute = new URL(address, location.href).href;
    clientCall('OpenUrl', absolute);
    return false;
}

function query(name) {
    return new URLSearchParams(location.search).get(name) || '';
}
