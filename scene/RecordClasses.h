#pragma once

class ObjectFactory;

// Registers the dated items, persons and links with the object factory.
void RegisterRecordClasses(ObjectFactory &f);
